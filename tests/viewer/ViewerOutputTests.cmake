vz3_add_qtest(tst_ValueText SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ValueText.cpp LIBS vz3_viewer_output)
vz3_add_qtest(tst_DataExports SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DataExports.cpp ${CMAKE_CURRENT_LIST_DIR}/VectorSamples.h LIBS vz3_viewer_output)
vz3_add_qtest(tst_ExportCommandLine SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ExportCommandLine.cpp LIBS vz3_viewer_output)
vz3_add_qtest(tst_PrintSettings SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PrintSettings.cpp LIBS vz3_viewer_output vz3_grid)
vz3_add_qtest(tst_CommandLineExport SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CommandLineExport.cpp)
add_dependencies(tst_CommandLineExport VZ3_GView)
vz3_add_qtest(tst_ViewerOutputWindows SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ViewerOutputWindows.cpp LIBS vz3_viewer_ui)

# Renders the output windows to PNG and prints chart and list to PDF for a look by eye; not a test.
add_executable(output_screenshots ${CMAKE_CURRENT_LIST_DIR}/output_screenshots.cpp)
target_link_libraries(output_screenshots PRIVATE vz3_viewer_ui)
set_target_properties(output_screenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
