# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The modules: the objects of a window library, without the parts the program holds, which
# they take from the program when it loads them. Each lies beside the program as
# kinfile-<name>.so.
function(kinfile_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "OBJECTS_OF;LIBRARIES")
    set(objects)
    foreach(library IN LISTS arg_OBJECTS_OF)
        list(APPEND objects $<TARGET_OBJECTS:${library}>)
    endforeach()
    add_library(kinfile-${name} MODULE ${objects})
    target_link_libraries(kinfile-${name} PRIVATE ${arg_LIBRARIES} kinfile_options)
    set_target_properties(kinfile-${name} PROPERTIES
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY ${KINFILE_PROGRAM_DIR}
        LINKER_LANGUAGE CXX)
    add_dependencies(kinfile kinfile-${name})
endfunction()

kinfile_module(help OBJECTS_OF kinfile_helpviewer LIBRARIES Qt6::Help Qt6::Widgets)
kinfile_module(reports OBJECTS_OF kinfile_reports LIBRARIES Qt6::PrintSupport Qt6::Widgets)
kinfile_module(dialer OBJECTS_OF kinfile_dialer LIBRARIES Qt6::SerialPort Qt6::Widgets)
kinfile_module(sync OBJECTS_OF kinfile_syncwindow kinfile_sync
    LIBRARIES Qt6Keychain::Qt6Keychain Qt6::Network Qt6::Widgets)
