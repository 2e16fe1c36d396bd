# Installing the game the way Linux desktops expect, and the Debian package built from the same rules
# (`cpack -G DEB` in a build folder):
#   bin/torvane                                   the program
#   share/torvane/                                its content, found relative to the program
#   share/applications/com.quillmarsh.torvane.desktop, share/metainfo/com.quillmarsh.torvane.metainfo.xml
#   share/icons/hicolor/{SIZE,scalable}/apps/com.quillmarsh.torvane.{png,svg}
#   share/man/man6/torvane.6.gz                   the manual page
#   share/doc/torvane/                            the licences, the Debian copyright file and changelog
set(TORVANE_APP_ID com.quillmarsh.torvane)
set(TORVANE_DIST ${CMAKE_CURRENT_SOURCE_DIR}/dist)

install(TARGETS torvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/torvane)
install(FILES ${TORVANE_DIST}/${TORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TORVANE_DIST}/${TORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TORVANE_DIST}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Debian's machine-readable copyright file, composed from the two licences so that neither is kept
# twice: the project's licence for everything, the font's own paragraph for the font.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE project_licence)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/content/fonts/DejaVuSans-LICENSE.txt font_licence)
string(FIND "${project_licence}" "Permission is hereby granted" grant)
string(FIND "${project_licence}" "\nThe font " font_note)
string(FIND "${font_licence}" "Files: *" font_start)
string(FIND "${font_licence}" "\n\nFiles: debian/" font_end)
if(grant LESS 0 OR font_note LESS 0 OR font_start LESS 0 OR font_end LESS 0)
  message(FATAL_ERROR "LICENSE or content/fonts/DejaVuSans-LICENSE.txt has changed its layout; update cmake/Install.cmake")
endif()
math(EXPR grant_length "${font_note} - ${grant}")
string(SUBSTRING "${project_licence}" ${grant} ${grant_length} expat)
string(STRIP "${expat}" expat)
string(REPLACE "\n\n" "\n.\n" expat "${expat}")
string(REPLACE "\n" "\n " expat "${expat}")
math(EXPR font_length "${font_end} - ${font_start}")
string(SUBSTRING "${font_licence}" ${font_start} ${font_length} font_paragraph)
string(REPLACE "Files: *" "Files: content/fonts/DejaVuSans.ttf" font_paragraph "${font_paragraph}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Torvane
Source: https://quillmarsh.com/torvane

Files: *
Copyright: 2026 Quillmarsh
License: Expat
 ${expat}

${font_paragraph}
")

# The manual page and the changelog are installed compressed, as Debian keeps them (-n: no name or
# time stamp in the file, so the same text always gives the same bytes).
foreach(file torvane.6 changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TORVANE_DIST}/${file})
  execute_process(COMMAND gzip -9nc ${TORVANE_DIST}/${file} OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz
                  RESULT_VARIABLE gzipped)
  if(NOT gzipped EQUAL 0)
    message(FATAL_ERROR "gzip could not compress dist/${file}")
  endif()
endforeach()
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/torvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/content/fonts/DejaVuSans-LICENSE.txt
              ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME torvane)
set(CPACK_PACKAGE_VENDOR Quillmarsh)
set(CPACK_PACKAGE_CONTACT "Quillmarsh <torvane@quillmarsh.com>" CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_HOMEPAGE_URL https://quillmarsh.com/torvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-on driving, stunt and mission game")
set(CPACK_PACKAGE_DESCRIPTION "Pick a vehicle on the carousel and a level on the grid, then beat
the clock: transport and parking missions, flip stunts on the stunt bicycle,
combat against enemy vehicles, plane landings and helicopter drops. Completing
a level pays coins and unlocks the next; failing offers a revive at the last
checkpoint.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the program links (SDL2, Bullet, libepoxy, fmt, the C++ runtime) come from
# dpkg-shlibdeps. Drawing loads OpenGL or EGL and Mesa's drivers at run time, which no linker sees.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri")
# Store pages and the privacy policy open in the desktop's browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
