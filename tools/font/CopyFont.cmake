# Build step: copies the game font and its licence under their asset names.
# Called with -DFONT_SRC -DFONT_DST -DLICENSE_SRC -DLICENSE_DST.
get_filename_component(_dir ${FONT_DST} DIRECTORY)
file(MAKE_DIRECTORY ${_dir})
file(COPY_FILE ${FONT_SRC} ${FONT_DST})
file(COPY_FILE ${LICENSE_SRC} ${LICENSE_DST})
