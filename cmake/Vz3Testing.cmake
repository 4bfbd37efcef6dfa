# The tests of the parts that run work on threads of their own: the viewer's loader, the chart's column
# sums, the password checks off the window's thread, the MQTT client and its publisher. A VZ3_TSAN
# build runs just these (label "threaded", target vz3_threaded_tests). The viewer's window tests are not
# among them yet: its background load hands its result over through QThread::wait(), which the sanitizer
# cannot see inside an uninstrumented Qt, so every load reads as a race.
set(VZ3_THREADED_TESTS
    tst_DataFileLoader tst_ChartRenderer tst_PasswordDialogs tst_MosquittoClient tst_Publisher)

# One Qt Test executable per test source; run offscreen by ctest.
function(vz3_add_qtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test vz3_testsupport ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VZ3_BIN_DIR=${CMAKE_BINARY_DIR}/bin;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:second_deadlock_stack=1:die_after_fork=0"
    TIMEOUT 300)
  if(name IN_LIST VZ3_THREADED_TESTS)
    set_property(TEST ${name} APPEND PROPERTY LABELS threaded)
  endif()
endfunction()
