# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The help file: the HTML pages of resources/help compressed by qhelpgenerator into
# "kinfile.hlp" beside the program. The collection file that Qt Help also needs is made
# by the viewer at run time in a temporary folder, so the program's folder may be read-only.
if(NOT TARGET Qt6::qhelpgenerator)
    find_package(Qt6 REQUIRED COMPONENTS ToolsTools)
endif()

set(kinfile_help_source_dir ${CMAKE_SOURCE_DIR}/resources/help)
set(kinfile_help_file ${KINFILE_PROGRAM_DIR}/kinfile.hlp)
file(GLOB kinfile_help_sources CONFIGURE_DEPENDS
    ${kinfile_help_source_dir}/*.qhp
    ${kinfile_help_source_dir}/*.html
    ${kinfile_help_source_dir}/*.css)

# Written to a temporary name first, so that a failed run leaves no half-made help file.
add_custom_command(
    OUTPUT ${kinfile_help_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KINFILE_PROGRAM_DIR}
    COMMAND Qt6::qhelpgenerator ${kinfile_help_source_dir}/kinfile.qhp
            -o ${CMAKE_CURRENT_BINARY_DIR}/kinfile.qch
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/kinfile.qch ${kinfile_help_file}
    DEPENDS ${kinfile_help_sources}
    COMMENT "Building the help file kinfile.hlp"
    VERBATIM)
add_custom_target(kinfile_help ALL DEPENDS ${kinfile_help_file})
# The help viewer, and anything that links it (the program, the tests), can rely on the help file.
add_dependencies(kinfile_helpviewer kinfile_help)
