# SPDX-License-Identifier: GPL-3.0-or-later
# `make package`: a Debian package of what `make install` installs, made by
# CPack from the build folder. Its paths are under /usr whatever the build's
# own install prefix. The build's hardening flags (CMakeLists.txt), the
# compressed manual pages, the changelog and the copyright file (data/)
# make it one that lintian finds nothing wrong with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parchlet)
set(CPACK_PACKAGE_VENDOR "Parchlet developers")
set(CPACK_PACKAGE_CONTACT "Parchlet developers <parchlet@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Usenet news reader for the desktop")
set(CPACK_PACKAGE_DESCRIPTION
    "Parchlet talks NNTP to your news servers, fetches group lists, headers and,\n"
    "on demand, article bodies, arranges each group's articles as threads, and\n"
    "posts new articles and follow-ups through an outbox. Every article is a file\n"
    "of its own in ~/News, described by extended attributes. parchlet-sync does\n"
    "the same work from the command line.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
if(CMAKE_STRIP)
  set(CPACK_PARCHLET_STRIP ${CMAKE_STRIP})
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/RemoveComments.cmake)
endif()

set(CPACK_DEBIAN_PACKAGE_NAME parchlet)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION news)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# dpkg-shlibdeps (Debian dpkg-dev) works the dependencies out of the
# programs' libraries.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps (Debian dpkg-dev) is missing: `make package` cannot list the package's dependencies")
endif()

# Spelling is checked in the languages whose dictionaries are installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-en-us | hunspell-dictionary")

# CPack installs through the build's "preinstall" step, which would build
# every target, the tests among them; the Makefile's package and install
# targets build what is installed first instead.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
include(CPack)
