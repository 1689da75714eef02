# torve_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest executable and registers each of its tests with CTest (in the sanitizer
# tree, the program as one test). Tests run with the
# C locale's decimal point deliberately not assumed, offscreen Qt, and a fixed time zone.
# The environment is given through `env` as the test launcher, because a list of variables in the
# ENVIRONMENT property does not survive gtest_discover_tests (only its first entry arrives).
function(torve_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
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
    set_tests_properties(${name} PROPERTIES TIMEOUT 3600)
  else()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
