# The viewer's output windows and commands: exports, chart printing, data list, print preview.
find_package(Qt6 REQUIRED COMPONENTS Svg)

vz3_ui_library(vz3_viewer_output_ui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ExportRunner.h ${CMAKE_CURRENT_LIST_DIR}/ExportRunner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChartPicture.h ${CMAKE_CURRENT_LIST_DIR}/ChartPicture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewerExports.h ${CMAKE_CURRENT_LIST_DIR}/ViewerExports.cpp
  LIBS
    vz3_viewer_output vz3_chart vz3_grid vz3_shared_ui Qt6::Svg Qt6::PrintSupport
)
