# torve_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest executable and registers each of its tests with CTest (in the sanitizer
# tree, the program as one test). Tests run with the
# C locale's decimal point deliberately not assumed, offscreen Qt, and a fixed time zone.
# The environment is given through `env` as the test launcher, because a list of variables in the
# ENVIRONMENT property does not survive gtest_discover_tests (only its first entry arrives).

# Test sources are most of the build. They compile at -O1, and in the sanitizer tree, where the
# instrumented code takes much longer to optimise, at -O0; the code under test keeps its own
# optimisation. GoogleTest's header is parsed once for all of them: every test program reuses one
# precompiled header, so its options must match theirs, position-independent code included.
# That header brings in the standard headers too, and the test sources get the same false reports
# of copies beyond bounds inside std::string's own code as the libraries' (CMakeLists.txt): those
# warnings stay off for them (TORVE_TEST_BOUNDS_WARNINGS_OFF).
if(TORVE_SANITIZE)
  set(TORVE_TEST_COMPILE_OPTIONS -O0 -fPIC ${TORVE_TEST_BOUNDS_WARNINGS_OFF})
else()
  set(TORVE_TEST_COMPILE_OPTIONS -O1 -fPIC ${TORVE_TEST_BOUNDS_WARNINGS_OFF})
endif()
add_library(torve_test_header OBJECT ${CMAKE_CURRENT_LIST_DIR}/testing/PrecompiledTestHeader.cpp)
target_link_libraries(torve_test_header PRIVATE GTest::gtest)
target_compile_options(torve_test_header PRIVATE ${TORVE_TEST_COMPILE_OPTIONS})
target_precompile_headers(torve_test_header PRIVATE <gtest/gtest.h>)

# The test programs that run for minutes (against real servers, through real-time passes),
# longest first. A run of the programs whole starts them first, in this order, so that a machine
# of few cores does not end the run waiting on one of them alone. They spend most of that time
# waiting: labelled `waits`, scripts/test runs them beside the others rather than in their places.
set(TORVE_LONG_TEST_PROGRAMS
  torve_link_server_tests
  torve_online_closed_loop_tests
  torvelnk_server_tests
  torve_online_link_server_tests
  torve_online_linkcontrol_tests
  torve_link_tests)

# The COST under which CTest runs program `name` whole (the higher, the sooner it starts), and its
# LABELS: `waits` for the long programs, else none.
function(torve_test_program_cost name result labels)
  list(LENGTH TORVE_LONG_TEST_PROGRAMS count)
  list(FIND TORVE_LONG_TEST_PROGRAMS ${name} index)
  if(index EQUAL -1)
    set(${result} 0 PARENT_SCOPE)
    set(${labels} "" PARENT_SCOPE)
  else()
    math(EXPR cost "(${count} - ${index}) * 100")
    set(${result} ${cost} PARENT_SCOPE)
    set(${labels} waits PARENT_SCOPE)
  endif()
endfunction()

function(torve_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  torve_test_program_cost(${name} cost labels)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${TORVE_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM torve_test_header)
  # Test sources compile in batches of sixteen, one compiler run each: much of a test file's
  # compile time is the headers it shares with its neighbours (batches of sixteen compile a
  # program a tenth faster than batches of eight). Names local to a test file are therefore
  # unique within its program.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  # The fixtures are found without the environment too (torve/testing/TestDataFolder.h).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/testing)
  target_compile_definitions(${name} PRIVATE
    TORVE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;QT_QPA_PLATFORM=offscreen;TZ=UTC;TORVE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  if(TORVE_SANITIZE)
    # Under the sanitizers each test program runs whole, in one process: starting a sanitized
    # program costs more than most single tests, and a fault that shows only across tests (work
    # one test's window left queued, run while the next test runs) is seen too.
    add_test(NAME ${name}
      COMMAND env QT_QPA_PLATFORM=offscreen TZ=UTC
              TORVE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data $<TARGET_FILE:${name}>
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES TIMEOUT 3600 COST ${cost} LABELS "${labels}")
  else()
    # Each test on its own, to be chosen by name (ctest -R). scripts/test runs the programs whole
    # instead (torve_write_whole_program_tests): starting a program costs more than most single
    # tests take, so the run of every test one by one took twice as long.
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS one_test)
    set_property(GLOBAL APPEND PROPERTY TORVE_WHOLE_PROGRAM_TESTS
      "add_test(${name} env QT_QPA_PLATFORM=offscreen TZ=UTC \"TORVE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data\" \"$<TARGET_FILE:${name}>\")\nset_tests_properties(${name} PROPERTIES WORKING_DIRECTORY \"${CMAKE_CURRENT_SOURCE_DIR}\" TIMEOUT 3600 COST ${cost} LABELS \"${labels}\")\n")
  endif()
endfunction()

# Writes <build>/whole-programs/CTestTestfile.cmake, in which each test program of the tree is one
# test run whole, in one process: `ctest --test-dir <build>/whole-programs` with
# `ctest --test-dir <build> -LE one_test` (the tests that are no test program's) runs every test
# once. Called after every folder has added its tests.
function(torve_write_whole_program_tests)
  get_property(tests GLOBAL PROPERTY TORVE_WHOLE_PROGRAM_TESTS)
  list(JOIN tests "" content)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/whole-programs/CTestTestfile.cmake CONTENT "${content}")
endfunction()
