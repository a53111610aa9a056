# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The report templates live beside the program, which reads them from its own directory.
foreach(kinfile_report_template mailaddr.rpt phnemail.rpt)
    configure_file(${PROJECT_SOURCE_DIR}/resources/reports/${kinfile_report_template}
                   ${KINFILE_PROGRAM_DIR}/${kinfile_report_template} COPYONLY)
endforeach()

# Print jobs go to the printer's queue through CUPS itself, so that a queue that refuses a
# job is told to the user (Qt's own print engine drops that answer). The program loads the
# library on the first job; only its header is needed here.
find_package(Cups REQUIRED)
target_include_directories(kinfile_reports PRIVATE ${CUPS_INCLUDE_DIR})
