# The viewer's output windows and commands (exports, chart printing, data list, print preview), built
# into the viewer's window library; frmGV_Main takes their handlers.
find_package(Qt6 REQUIRED COMPONENTS Svg)

target_sources(vz3_viewer_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExportRunner.h ${CMAKE_CURRENT_LIST_DIR}/ExportRunner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartPicture.h ${CMAKE_CURRENT_LIST_DIR}/ChartPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewerExports.h ${CMAKE_CURRENT_LIST_DIR}/ViewerExports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmGV_PMargin.h ${CMAKE_CURRENT_LIST_DIR}/frmGV_PMargin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataListModel.h ${CMAKE_CURRENT_LIST_DIR}/DataListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintJob.h
  ${CMAKE_CURRENT_LIST_DIR}/frmGV_DataList.h ${CMAKE_CURRENT_LIST_DIR}/frmGV_DataList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmGV_PrintPreview.h ${CMAKE_CURRENT_LIST_DIR}/frmGV_PrintPreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewerOutputCommands.h ${CMAKE_CURRENT_LIST_DIR}/ViewerOutputCommands.cpp
)
target_link_libraries(vz3_viewer_ui PUBLIC vz3_viewer_output Qt6::Svg Qt6::PrintSupport)
