# The viewer's output logic: exports, the command line, print rules and the preview's settings.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
find_package(ZLIB REQUIRED)

vz3_logic_library(vz3_viewer_output
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ValueText.h ${CMAKE_CURRENT_LIST_DIR}/ValueText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExportSamples.h
    ${CMAKE_CURRENT_LIST_DIR}/FileBeside.h ${CMAKE_CURRENT_LIST_DIR}/FileBeside.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExportNames.h ${CMAKE_CURRENT_LIST_DIR}/ExportNames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextExport.h ${CMAKE_CURRENT_LIST_DIR}/TextExport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorkbookCheck.h ${CMAKE_CURRENT_LIST_DIR}/WorkbookCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExcelExport.h ${CMAKE_CURRENT_LIST_DIR}/ExcelExport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExportCommandLine.h ${CMAKE_CURRENT_LIST_DIR}/ExportCommandLine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandLineExport.h ${CMAKE_CURRENT_LIST_DIR}/CommandLineExport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintRules.h ${CMAKE_CURRENT_LIST_DIR}/PrintRules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PreviewSettings.h ${CMAKE_CURRENT_LIST_DIR}/PreviewSettings.cpp
  LIBS
    vz3_viewer PkgConfig::XLSXWRITER ZLIB::ZLIB
)
