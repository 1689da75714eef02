# The test programs of every folder (torve_add_test below). Tests run with the C locale's decimal
# point deliberately not assumed, offscreen Qt, and a fixed time zone. The environment is given
# through `env` as the test launcher, because a list of variables in the ENVIRONMENT property does
# not survive gtest_discover_tests (only its first entry arrives).

# Test sources are most of the build. They compile at -O0, which takes a third less time than -O1
# (a 16-source batch of the console tests: 28 against 42 processor-seconds), and the optimiser's
# warnings are not wanted in test code: the code under test keeps its own optimisation and
# warnings. A test source that computes much itself asks for -O1 on its own. GoogleTest's header
# is parsed once for all of them: every test program reuses one precompiled header, so its options
# must match theirs, position-independent code included.
# That header brings in the standard headers too, and the test sources get the same false reports
# of copies beyond bounds inside std::string's own code as the libraries' (CMakeLists.txt): those
# warnings stay off for them (TORVE_TEST_BOUNDS_WARNINGS_OFF).
set(TORVE_TEST_COMPILE_OPTIONS -O0 -fPIC ${TORVE_TEST_BOUNDS_WARNINGS_OFF})
# In the sanitizer tree the test sources leave out UBSan's checks of every pointer's use (null,
# alignment, the dynamic type of each member call): at -O0 they made a test source's compile a
# third longer (a 16-source batch of the console tests: 23.5 against 17.9 processor-seconds; a
# cold sanitizer tree on six cores, 930 against 1,013). AddressSanitizer and UBSan's arithmetic
# checks stay on in the test sources too, and the libraries and programs under test keep every
# check.
if(TORVE_SANITIZE)
  list(APPEND TORVE_TEST_COMPILE_OPTIONS -fno-sanitize=vptr,null,alignment)
endif()
add_library(torve_test_header OBJECT ${CMAKE_CURRENT_LIST_DIR}/testing/PrecompiledTestHeader.cpp)
target_link_libraries(torve_test_header PRIVATE GTest::gtest)
target_compile_options(torve_test_header PRIVATE ${TORVE_TEST_COMPILE_OPTIONS})
target_precompile_headers(torve_test_header PRIVATE <gtest/gtest.h>)

# Every test run whole starts through this launcher, which says which signal ended a test and,
# where the signal came to the test's own process, which process sent it (CTest names neither).
add_executable(torve_test_launcher ${CMAKE_CURRENT_LIST_DIR}/testing/TestLauncher.cpp)
set(TORVE_TEST_LAUNCHER $<TARGET_FILE:torve_test_launcher>)

# The test programs that run for minutes against real servers and through real-time passes. They
# spend most of that time waiting: labelled `waits`, scripts/test runs them beside the others
# rather than in their places.
set(TORVE_WAITING_TEST_PROGRAMS
  torve_link_server_tests
  torve_online_closed_loop_tests
  torvelnk_server_tests
  torve_online_processlink_server_tests
  torve_online_linkcontrol_tests
  torve_online_processlink_tests
  torve_link_tests)

# How long a test program run whole may take when its TIMEOUT is not given, in the normal tree and
# in the sanitizer tree: several times what the longest of those takes on a busy machine (185 s
# and some 400 s at a load of 20 on eight cores), so that a run on two cores at a load of 40
# passes, while a program that hangs is ended within minutes, not an hour.
set(TORVE_TEST_PROGRAM_TIMEOUT 600 1800)

# Registers the runs of test program `name` in the tree: each run a test of its own that runs the
# program with a GoogleTest filter, under the limit `timeout` in seconds. The runs are the suites
# `apart` (gtest filters), each alone, and the rest of the program's suites, `suites` (a gtest
# filter, `*` for all) but those; an apart filter may join several suites with ':' into one run.
# The longer a run's limit, the sooner CTest starts it, so that a machine of few cores does not end
# the run waiting on a long one alone. In the sanitizer tree the runs are tests of the tree;
# elsewhere they are written into the tree's whole-programs list (torve_write_whole_program_tests),
# beside each test on its own.
function(torve_register_program_runs name timeout suites)
  set(apart ${ARGN})
  set(labels "")
  if(name IN_LIST TORVE_WAITING_TEST_PROGRAMS)
    set(labels waits)
  endif()
  set(runs "")
  set(filters "")
  foreach(filter IN LISTS apart)
    # A run of several suites ("A.*:B.*") is named by them all: name:A+B.
    string(REPLACE ":" ";" patterns "${filter}")
    list(TRANSFORM patterns REPLACE "\\..*$" "")
    list(JOIN patterns "+" suite)
    list(APPEND runs "${name}:${suite}")
    list(APPEND filters "${filter}")
  endforeach()
  # The rest leaves out what the apart runs' positive patterns name, whatever they leave out
  # themselves ("A.*-*B": A's tests but B).
  set(positive "")
  foreach(filter IN LISTS apart)
    string(REGEX REPLACE "-.*$" "" filter "${filter}")
    list(APPEND positive "${filter}")
  endforeach()
  list(JOIN positive ":" others)
  if(others STREQUAL "")
    list(APPEND filters "${suites}")
  else()
    list(APPEND filters "${suites}-${others}")
  endif()
  list(APPEND runs ${name})
  set(environment QT_QPA_PLATFORM=offscreen TZ=UTC
      TORVE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  foreach(run filter IN ZIP_LISTS runs filters)
    set(command ${TORVE_TEST_LAUNCHER} env ${environment} $<TARGET_FILE:${name}>
        --gtest_filter=${filter})
    if(TORVE_SANITIZE)
      add_test(NAME ${run} COMMAND ${command} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      set_tests_properties(${run} PROPERTIES TIMEOUT ${timeout} COST ${timeout}
                           LABELS "${labels}")
    else()
      list(JOIN command "\" \"" quoted)
      set_property(GLOBAL APPEND PROPERTY TORVE_WHOLE_PROGRAM_TESTS
        "add_test(${run} \"${quoted}\")\nset_tests_properties(${run} PROPERTIES WORKING_DIRECTORY \"${CMAKE_CURRENT_SOURCE_DIR}\" TIMEOUT ${timeout} COST ${timeout} LABELS \"${labels}\")\n")
    endif()
  endforeach()
endfunction()

# torve_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <normal> <sanitizer>]
#                [APART <gtest filters...>] [UNSANITIZED | SANITIZED_SUITES <gtest filter>])
# Builds one GoogleTest executable and registers each of its tests with CTest, one by one and run
# whole (torve_register_program_runs).
# TIMEOUT: the seconds a run of the program whole may take in the normal tree and in the
#   sanitizer tree (one figure for a program the sanitizer tree does not run; else
#   TORVE_TEST_PROGRAM_TIMEOUT); a program whose suites run apart gives each run the same limit.
# APART: suites that run as tests of their own, beside the rest of the program, where the program
#   runs whole.
# UNSANITIZED: the sanitizer tree neither builds nor runs the program, for it tests no code that
#   reads outside input and no window: the normal tree runs it. SANITIZED_SUITES: the sanitizer
#   tree runs only these suites of it, the normal tree all of them.
function(torve_add_test name)
  cmake_parse_arguments(ARG "UNSANITIZED" "SANITIZED_SUITES" "SOURCES;LIBS;TIMEOUT;APART" ${ARGN})
  if(TORVE_SANITIZE AND ARG_UNSANITIZED)
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  else()
    add_executable(${name} ${ARG_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_dependencies(${name} torve_test_launcher)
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

  set(limits ${TORVE_TEST_PROGRAM_TIMEOUT})
  if(ARG_TIMEOUT)
    set(limits ${ARG_TIMEOUT})
  endif()
  list(GET limits 0 timeout)
  if(TORVE_SANITIZE)
    list(GET limits -1 timeout)
  endif()
  set(suites "*")
  if(TORVE_SANITIZE AND ARG_SANITIZED_SUITES)
    set(suites "${ARG_SANITIZED_SUITES}")
  endif()
  if(TORVE_SANITIZE)
    # Under the sanitizers each test program runs whole, in one process: starting a sanitized
    # program costs more than most single tests, and a fault that shows only across tests (work
    # one test's window left queued, run while the next test runs) is seen too.
    if(NOT ARG_UNSANITIZED)
      torve_register_program_runs(${name} ${timeout} "${suites}" ${ARG_APART})
    endif()
  else()
    # Each test on its own, to be chosen by name (ctest -R). scripts/test runs the programs whole
    # instead (torve_write_whole_program_tests): starting a program costs more than most single
    # tests take, so the run of every test one by one took twice as long.
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS one_test)
    torve_register_program_runs(${name} ${timeout} "${suites}" ${ARG_APART})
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
