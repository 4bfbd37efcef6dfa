# The tests of the parts that run work on threads of their own: the viewer's loader, its background
# load and its exports (the window tests), the chart's column sums and strips, the shared parallel
# work, the password checks off the window's thread, the MQTT client and its publisher. A VZ3_TSAN build runs just these (label
# "threaded", target vz3_threaded_tests). A worker hands its result over by a flag the window's thread
# polls and a join, both of which the sanitizer sees; a hand-over through Qt's own locks it could not.
set(VZ3_THREADED_TESTS
    tst_DataFileLoader tst_BackgroundLoad tst_GViewMain tst_ViewerOutputWindows tst_GViewOverlay tst_GViewFollow
    tst_ChartRenderer tst_PasswordDialogs tst_MosquittoClient tst_Publisher tst_ParallelWork)
# Window tests that the sanitizer runs on one processor (see tests/one-cpu): Qt Gui then paints with a
# single pooled thread, whose hand-overs with the window's thread tests/tsan.supp names.
set(VZ3_TSAN_ONE_CPU_TESTS tst_BackgroundLoad tst_GViewMain tst_ViewerOutputWindows tst_GViewOverlay tst_GViewFollow)

# One Qt Test executable per test source; run offscreen by ctest.
function(vz3_add_qtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test vz3_testsupport ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(VZ3_TSAN AND name IN_LIST VZ3_TSAN_ONE_CPU_TESTS)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/one-cpu $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VZ3_BIN_DIR=${CMAKE_BINARY_DIR}/bin;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:second_deadlock_stack=1:die_after_fork=0"
    TIMEOUT 300)
  if(name IN_LIST VZ3_THREADED_TESTS)
    set_property(TEST ${name} APPEND PROPERTY LABELS threaded)
  endif()
endfunction()
