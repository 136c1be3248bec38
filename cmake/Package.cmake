# What a distribution package adds to the installation (man pages, AppStream metainfo, and for
# the Debian package its copyright and changelog), and the Debian package itself (CPack).
option(VANTRELL_PACKAGE "Build for the Debian package: installed under /usr, removed by apt" OFF)
set(VANTRELL_APPSTREAM_ID "io.github.vantrell.Vantrell" CACHE STRING "AppStream component id")
set(VANTRELL_SCREENSHOT_BASE_URL "https://raw.githubusercontent.com/vantrell/vantrell/main/docs"
    CACHE STRING "Where the AppStream screenshots (the README's pictures) are published")

find_program(GZIP_PROGRAM gzip REQUIRED)
set(_pkg ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_pkg})
set(_gzipped)
foreach(page vantrell.1 Vantrell.1 vantrell-tool.1 vantrell-dde-peer.1 vantrell-helper.1)
  add_custom_command(OUTPUT ${_pkg}/${page}.gz
    COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/docs/man/${page} > ${_pkg}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page} VERBATIM)
  list(APPEND _gzipped ${_pkg}/${page}.gz)
endforeach()
add_custom_command(OUTPUT ${_pkg}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${_pkg}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(vantrell_package_files ALL DEPENDS ${_gzipped} ${_pkg}/changelog.gz)

configure_file(${CMAKE_SOURCE_DIR}/packaging/vantrell.metainfo.xml.in
               ${_pkg}/${VANTRELL_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${_pkg}/${VANTRELL_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(VANTRELL_PACKAGE)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${_pkg}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrell)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Vantrell developers <vantrell@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop task scheduler")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vantrell keeps up to 99 tasks, each with a schedule, runs those that are
due, records every run in an activity log and shows the whole schedule in a
list. Tasks transfer files by FTP, download web pages, send e-mail, run
programs, sound alarms, show reminders, archive files and start office
applications on a document.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins at run time, where dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, alsa-utils, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
