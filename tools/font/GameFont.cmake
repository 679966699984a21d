# Locates the rounded TrueType face shipped as the game font and its licence.
# Included by every tool that draws text, so the search runs once per cache.
if(NOT BUBBLES_GAME_FONT_SOURCE)
    find_file(BUBBLES_GAME_FONT_SOURCE Quicksand-Bold.ttf
        PATHS /usr/share/fonts /usr/local/share/fonts
        PATH_SUFFIXES truetype/quicksand quicksand truetype opentype
        NO_DEFAULT_PATH
        DOC "TrueType file copied as the game font")
endif()
if(NOT BUBBLES_GAME_FONT_SOURCE)
    message(FATAL_ERROR "The game font (Quicksand-Bold.ttf from the fonts-quicksand package) was not found; "
        "run scripts/setup or set BUBBLES_GAME_FONT_SOURCE to its path.")
endif()
if(NOT BUBBLES_GAME_FONT_LICENSE)
    find_file(BUBBLES_GAME_FONT_LICENSE copyright
        PATHS /usr/share/doc/fonts-quicksand
        NO_DEFAULT_PATH
        DOC "Licence text of the game font")
endif()
if(NOT BUBBLES_GAME_FONT_LICENSE)
    message(FATAL_ERROR "The licence of the game font (fonts-quicksand copyright file) was not found; "
        "set BUBBLES_GAME_FONT_LICENSE to its path.")
endif()
