# The report templates live beside the program, which reads them from its own directory.
foreach(kinfile_report_template mailaddr.rpt phnemail.rpt)
    configure_file(${PROJECT_SOURCE_DIR}/resources/reports/${kinfile_report_template}
                   ${KINFILE_PROGRAM_DIR}/${kinfile_report_template} COPYONLY)
endforeach()
