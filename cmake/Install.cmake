# Kinfile keeps its book and reads its help and report templates in the folder the program
# file is in, so all of them are installed together in one folder of their own. The command
# on the PATH is a relative link into that folder; the program finds its folder through
# /proc/self/exe, which names the real file, not the link.
include(GNUInstallDirs)

set(KINFILE_INSTALL_DIR lib/kinfile)

install(TARGETS kinfile RUNTIME DESTINATION ${KINFILE_INSTALL_DIR})
install(FILES
        ${KINFILE_PROGRAM_DIR}/kinfile.hlp
        ${KINFILE_PROGRAM_DIR}/mailaddr.rpt
        ${KINFILE_PROGRAM_DIR}/phnemail.rpt
    DESTINATION ${KINFILE_INSTALL_DIR})

install(CODE [[
    set(kinfile_bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
    file(MAKE_DIRECTORY "${kinfile_bin}")
    message(STATUS "Installing: ${kinfile_bin}/kinfile -> ../lib/kinfile/kinfile")
    file(CREATE_LINK ../lib/kinfile/kinfile "${kinfile_bin}/kinfile" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${kinfile_bin}/kinfile")
]])

install(FILES ${PROJECT_SOURCE_DIR}/packaging/kinfile.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kinfile.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
foreach(kinfile_icon_size 32 16)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/kinfile-${kinfile_icon_size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${kinfile_icon_size}x${kinfile_icon_size}/apps
        RENAME kinfile.png)
endforeach()
