# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# `make package`: a Debian package of what cmake/Install.cmake installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kinfile)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "contact book with a telephone dialer")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[Kinfile keeps people's names, postal and e-mail addresses, area codes, voice
and data telephone numbers and comments, and shows one contact at a time in a
window of twelve boxes. It finds contacts by the start of any field, prints
the current contact and lists of names, addresses and numbers to a preview,
a printer or a PDF file, compacts and repairs its book, and dials numbers
through a Hayes modem on a serial port.

Each user's contact book is kept in that user's data folder.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KINFILE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Depends comes from the libraries the programs link (dpkg-shlibdeps). Those named here are
# loaded at run time, so no binary names them: the help viewer reads the help file through
# Qt SQL's SQLite driver, print jobs go to CUPS, loaded on the first one, and on a Wayland
# desktop the windows go through Qt's wayland platform plugin.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libcups2, qt6-wayland")
# Qt's own texts in German and Spanish (the standard buttons), read beside the program's own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
