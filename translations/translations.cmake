# SPDX-FileCopyrightText: 2027 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The program's translations: translations/<language>/<folder>.ts, one file for each folder of
# src/ (scripts/update-translations keeps them in step with the sources). Each language's
# files become one kinfile_<language>.qm in the translations folder beside the program.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(KINFILE_LANGUAGES de es)
set(kinfile_qm_files)
foreach(kinfile_language IN LISTS KINFILE_LANGUAGES)
    file(GLOB kinfile_ts_files CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_LIST_DIR}/${kinfile_language}/*.ts)
    set(kinfile_qm ${KINFILE_PROGRAM_DIR}/translations/kinfile_${kinfile_language}.qm)
    add_custom_command(
        OUTPUT ${kinfile_qm}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KINFILE_PROGRAM_DIR}/translations
        COMMAND Qt6::lrelease -silent -nounfinished ${kinfile_ts_files} -qm ${kinfile_qm}
        DEPENDS ${kinfile_ts_files}
        COMMENT "Building the ${kinfile_language} translation"
        VERBATIM)
    list(APPEND kinfile_qm_files ${kinfile_qm})
endforeach()
add_custom_target(kinfile_translations ALL DEPENDS ${kinfile_qm_files})
add_dependencies(kinfile kinfile_translations)
