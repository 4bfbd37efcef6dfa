vz3_add_qtest(tst_ValueText SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ValueText.cpp LIBS vz3_viewer_output)
vz3_add_qtest(tst_DataExports SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DataExports.cpp ${CMAKE_CURRENT_LIST_DIR}/VectorSamples.h LIBS vz3_viewer_output)
vz3_add_qtest(tst_ExportCommandLine SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ExportCommandLine.cpp LIBS vz3_viewer_output)
vz3_add_qtest(tst_PrintSettings SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PrintSettings.cpp LIBS vz3_viewer_output vz3_grid)
