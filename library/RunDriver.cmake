# The computation library's run: prediction update, dynamic matrix, result files, the run driver,
# and the shared library libtorventx.so with its one export. Included by library/CMakeLists.txt.
set(TORVENTX_RUN_SOURCES
  src/prediction/PredictionUpdate.cpp
  src/matrix/DynamicMatrix.cpp
  src/results/ResultFiles.cpp
  src/run/ControlPass.cpp
  src/run/ControllerFiles.cpp
  src/run/Readers.cpp
  src/run/Units.cpp
)
add_library(torventx_run STATIC ${TORVENTX_RUN_SOURCES})
target_include_directories(torventx_run PUBLIC src)
target_link_libraries(torventx_run PUBLIC torventx_core torve_textio)

torve_add_test(torventx_run_tests
  SOURCES
    tests/prediction/PredictionUpdateTest.cpp
    tests/matrix/DynamicMatrixTest.cpp
    tests/results/ResultFilesTest.cpp
  LIBS torventx_run)
