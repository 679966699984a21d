# What `cmake --install` and the Debian package hold besides the program's own
# files (host/desktop): the generated assets. Nothing of tests/ (its sample
# files are fixtures only) and no build tool is installed.
if(BUBBLES_BUILD_ASSETS AND BUBBLES_ASSET_ROOT)
    install(DIRECTORY ${BUBBLES_ASSET_ROOT}/ DESTINATION ${BUBBLES_INSTALL_ASSETS})
endif()

# The Debian package, built by scripts/package (cpack in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bubbles)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Bubbles developers")
set(CPACK_PACKAGE_CONTACT "Bubbles developers <bubbles@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bubble shooter of 1,700 levels")
set(CPACK_PACKAGE_DESCRIPTION "Aim the launcher, bank shots off the side walls and pop groups of three
or more bubbles of one colour. Special bubbles and boosters change the
board; a world map leads through 1,700 levels with up to three stars
each. Plays with the mouse, the keyboard or a gamepad.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(BUBBLES_PACKAGED_PROGRAM ${PROJECT_BINARY_DIR}/bubbles)
configure_file(${CMAKE_CURRENT_LIST_DIR}/PackageDepends.cmake.in ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
