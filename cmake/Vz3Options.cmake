# Warnings and sanitizers shared by every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# The test build stops at the first warning; a release or package build must not fail on a newer
# compiler's new warning, nor the clang fuzz build on one of clang's own.
if(VZ3_BUILD_TESTS AND NOT VZ3_FUZZ)
  add_compile_options(-Werror)
endif()
add_compile_definitions(QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER)

if(VZ3_SANITIZE AND VZ3_TSAN)
  message(FATAL_ERROR "VZ3_SANITIZE and VZ3_TSAN cannot be combined: ThreadSanitizer needs a build folder of its own")
endif()
if(VZ3_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VZ3_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g -O1)
  add_link_options(-fsanitize=thread)
endif()

# A logic library: Qt Core only (plus what it names), never Qt Widgets.
function(vz3_logic_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core ${A_LIBS})
  foreach(lib ${A_LIBS})
    if(lib STREQUAL "Qt6::Widgets")
      message(FATAL_ERROR "${name} is a logic library and may not link Qt Widgets")
    endif()
  endforeach()
endfunction()

# A window library: may use Qt Widgets.
function(vz3_ui_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Widgets ${A_LIBS})
endfunction()

# The fuzz build instruments every library for coverage; only the fuzz targets link the fuzzer's main.
if(VZ3_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
