# The Debian package of the install tree (scripts/package): velkor_<version>_<arch>.deb in the
# build folder, installed under /usr. Its Depends are the libraries the programs link, found by
# dpkg-shlibdeps with their least versions, and the packages scripts/install-deps names as
# needed at run time without being linked (EGL and OpenGL, which libepoxy opens itself; the Mesa
# driver and EGL vendor of the headless context; the icon theme the icons go into).
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/install-deps --runtime
                OUTPUT_VARIABLE VELKOR_RUNTIME_PACKAGES OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for animated MDC and MD3 game models")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(VELKOR_PACKAGE_MAINTAINER "Velkor maintainers <maintainers@velkor.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELKOR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(REPLACE "\n" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${VELKOR_RUNTIME_PACKAGES}")
# The long description below the summary; CPack indents its lines as control files want.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velkor shows one model of a classic game's vertex-animated formats in an
OpenGL window, animated, with the textures its surfaces get through the
game's shader scripts. The package adds a menu entry, the file types of the
models and their previews in file managers, the tools velkor-render (headless
pictures and thumbnails), velkor-inspect (what a file holds, as JSON),
velkor-export (glTF for Blender and other tools) and velkor-convert (models
written back as the game reads them, checked against the engine's limits),
and a small demo game folder.")
include(CPack)
