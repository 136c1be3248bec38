# Removes every file that the last `cmake --install` of this build tree put in place. The list
# names the files without the staging root, so an install made with DESTDIR is removed with the
# same DESTDIR set. Only listed files go: the users' data directories are never touched.
set(manifest "${CMAKE_CURRENT_BINARY_DIR}/install_manifest.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to uninstall: ${manifest} is missing (was Vantrell installed from this build?)")
endif()
file(STRINGS "${manifest}" installed)
foreach(file IN LISTS installed)
  set(file "$ENV{DESTDIR}${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
