# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The program reads its help and report templates in the folder the program file is in, and
# keeps its book there too when that folder can be written, so all of them are installed
# together in one folder of their own. The commands on the PATH are relative links into that
# folder; the programs find their folder through /proc/self/exe, which names the real file,
# not the link.
include(GNUInstallDirs)

set(KINFILE_INSTALL_DIR lib/kinfile)
# A package must not take its folders' modes from the umask of whoever builds it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(kinfile_commands kinfile)
if(TARGET kinfile-tool)
    list(APPEND kinfile_commands kinfile-tool)
endif()

install(TARGETS ${kinfile_commands} RUNTIME DESTINATION ${KINFILE_INSTALL_DIR})
# kinfile-tool's sync, beside it, where it looks for it; not a command of its own.
if(TARGET kinfile-tool-sync)
    install(TARGETS kinfile-tool-sync RUNTIME DESTINATION ${KINFILE_INSTALL_DIR})
endif()
# The windows that the program loads on first use lie beside it, where it looks for them.
install(TARGETS kinfile-help kinfile-reports kinfile-dialer kinfile-sync
    LIBRARY DESTINATION ${KINFILE_INSTALL_DIR})
# The SQLite extension lies beside the program, where the README's .load line names it.
if(TARGET kinfile_sqlite)
    install(TARGETS kinfile_sqlite LIBRARY DESTINATION ${KINFILE_INSTALL_DIR})
endif()
install(FILES
        ${KINFILE_PROGRAM_DIR}/kinfile.hlp
        ${KINFILE_PROGRAM_DIR}/mailaddr.rpt
        ${KINFILE_PROGRAM_DIR}/phnemail.rpt
    DESTINATION ${KINFILE_INSTALL_DIR})
install(FILES ${kinfile_qm_files} DESTINATION ${KINFILE_INSTALL_DIR}/translations)

foreach(kinfile_command IN LISTS kinfile_commands)
    install(CODE "set(kinfile_command ${kinfile_command})")
    install(CODE [[
        set(kinfile_bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
        file(MAKE_DIRECTORY "${kinfile_bin}")
        message(STATUS "Installing: ${kinfile_bin}/${kinfile_command} -> ../lib/kinfile/${kinfile_command}")
        file(CREATE_LINK ../lib/kinfile/${kinfile_command} "${kinfile_bin}/${kinfile_command}" SYMBOLIC)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${kinfile_bin}/${kinfile_command}")
    ]])
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/kinfile.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kinfile.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
foreach(kinfile_icon_size 32 16)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/kinfile-${kinfile_icon_size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${kinfile_icon_size}x${kinfile_icon_size}/apps
        RENAME kinfile.png)
endforeach()

# The AppStream entry, a manual page for each command and the package's own documents.
set(kinfile_packaging_dir ${CMAKE_BINARY_DIR}/packaging)
set(KINFILE_MAINTAINER "The Kinfile developers <developers@kinfile.example>"
    CACHE STRING "The maintainer named in the package and its changelog")
set(KINFILE_METAINFO_PROVIDES "    <binary>kinfile</binary>")
if(TARGET kinfile-tool)
    string(APPEND KINFILE_METAINFO_PROVIDES "\n    <binary>kinfile-tool</binary>")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/org.kinfile.kinfile.metainfo.xml.in
    ${kinfile_packaging_dir}/org.kinfile.kinfile.metainfo.xml @ONLY)
install(FILES ${kinfile_packaging_dir}/org.kinfile.kinfile.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog are installed compressed, as Debian keeps them; gzip -n
# leaves out the name and time, so that the same sources give the same bytes.
find_program(KINFILE_GZIP gzip REQUIRED)
set(kinfile_compressed)
function(kinfile_compress source name)
    configure_file(${source} ${kinfile_packaging_dir}/${name} @ONLY)
    add_custom_command(OUTPUT ${kinfile_packaging_dir}/${name}.gz
        COMMAND ${KINFILE_GZIP} -9nf -k ${kinfile_packaging_dir}/${name}
        DEPENDS ${kinfile_packaging_dir}/${name}
        VERBATIM)
    set(kinfile_compressed ${kinfile_compressed} ${kinfile_packaging_dir}/${name}.gz PARENT_SCOPE)
endfunction()
foreach(kinfile_command IN LISTS kinfile_commands)
    kinfile_compress(${PROJECT_SOURCE_DIR}/packaging/${kinfile_command}.1.in ${kinfile_command}.1)
    install(FILES ${kinfile_packaging_dir}/${kinfile_command}.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
kinfile_compress(${PROJECT_SOURCE_DIR}/packaging/changelog.in changelog)
add_custom_target(kinfile_packaging_files ALL DEPENDS ${kinfile_compressed})
install(FILES ${kinfile_packaging_dir}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kinfile)
