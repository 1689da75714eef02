# The move-plan optimiser: objective weights, the differential-evolution pre-solve and the passes
# of the complex method. Built into torventx_core; its internal headers sit beside its sources.
set(TORVE_OPTIMISER_DIR ${CMAKE_CURRENT_LIST_DIR}/src/optimiser)
target_sources(torventx_core PRIVATE
  ${TORVE_OPTIMISER_DIR}/ObjectiveWeights.cpp
  ${TORVE_OPTIMISER_DIR}/CvRowBlocks.cpp
  ${TORVE_OPTIMISER_DIR}/MovePlanProblem.cpp
  ${TORVE_OPTIMISER_DIR}/BoxComplex.cpp
  ${TORVE_OPTIMISER_DIR}/RefineMoves.cpp
  ${TORVE_OPTIMISER_DIR}/BoxOptimize.cpp
  ${TORVE_OPTIMISER_DIR}/DifferentialEvolution.cpp
  ${TORVE_OPTIMISER_DIR}/Presolve.cpp
)
target_include_directories(torventx_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/src)

# The objective's loops are written to vectorise; let the compiler do so at -O2 as well, where its
# default cost model would leave loops with a remainder scalar. Vectorising changes no result: no
# floating-point operation is reordered or fused. The option is g++'s (clang has no such cost
# model); the three sources compile on their own with every compiler, so the batches are alike.
set(TORVE_VECTORISED_SOURCES
  ${TORVE_OPTIMISER_DIR}/MovePlanProblem.cpp
  ${TORVE_OPTIMISER_DIR}/CvRowBlocks.cpp
  ${TORVE_OPTIMISER_DIR}/Presolve.cpp)
set_source_files_properties(${TORVE_VECTORISED_SOURCES} TARGET_DIRECTORY torventx_core
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${TORVE_VECTORISED_SOURCES} TARGET_DIRECTORY torventx_core
                              PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")
endif()

if(NOT BUILD_TESTING)
  return()
endif()

torve_add_test(torventx_optimiser_tests
  SOURCES
    tests/optimiser/ObjectiveWeightsTest.cpp
    tests/optimiser/MovePlanProblemTest.cpp
    tests/optimiser/BoxComplexTest.cpp
    tests/optimiser/DifferentialEvolutionTest.cpp
    tests/optimiser/PresolveTest.cpp
    tests/optimiser/BoxOptimizeTest.cpp
  LIBS torventx_core)
target_include_directories(torventx_optimiser_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/src
                           ${CMAKE_CURRENT_LIST_DIR}/tests)
# The fast objective's tests check it against a plain evaluation, written in the test, of problems
# of up to 1,200 rows, thousands of times. Compiled at the -O0 of the test sources, that evaluation
# took most of the program's run; it is compiled at -O1, as the code under test is (and so without
# the test programs' precompiled header, which is made at -O0).
set_source_files_properties(tests/optimiser/MovePlanProblemTest.cpp
                            PROPERTIES COMPILE_OPTIONS -O1 SKIP_PRECOMPILE_HEADERS ON)

# End-to-end runs of the export with optimiser code 2 (the shared library target comes from the run
# driver's build file; CMake resolves the name when it generates the build).
torve_add_test(torventx_optimiser_run_tests
  SOURCES tests/optimiser/OptimiserRunTest.cpp
  LIBS torventx torve_textio)
target_include_directories(torventx_optimiser_run_tests PRIVATE
                           ${CMAKE_CURRENT_SOURCE_DIR}/tests/run)
