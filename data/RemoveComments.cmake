# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged files before it makes the package: the
# .comment section (the compiler's name and version, of no use to anyone
# running the programs) leaves every program and module, as dh_strip takes
# it from those of a Debian package.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  execute_process(COMMAND "${CPACK_PARCHLET_STRIP}" --remove-section=.comment --remove-section=.note "${file}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CPACK_PARCHLET_STRIP} could not take .comment out of ${file}")
  endif()
endforeach()
