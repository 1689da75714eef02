# The workbench's side of a simulation run: loading the computation library and calling it in a
# controller's folder, and reading the run's result files into the result tables. Built into
# torve_common; included by common/CMakeLists.txt.
target_sources(torve_common PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/simulation/ComputationLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/simulation/ReadSimulationResults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/simulation/ResultFileReader.cpp
)
target_link_libraries(torve_common PRIVATE ${CMAKE_DL_LIBS})

if(NOT BUILD_TESTING)
  return()
endif()

torve_add_test(torve_common_simulation_tests
  SOURCES tests/simulation/SimulationResultsTest.cpp
  LIBS torve_common)

# The workbench's road of a run: the installed library called in a fixture controller's folder and
# its results read back.
torve_add_test(torve_common_simulation_run_tests
  SOURCES tests/simulation/SimulationRunTest.cpp
  LIBS torve_common)
add_dependencies(torve_common_simulation_run_tests torventx)
target_compile_definitions(torve_common_simulation_run_tests PRIVATE
  TORVENTX_FIXTURE_FO11="${PROJECT_SOURCE_DIR}/library/tests/data/run/FO11")
