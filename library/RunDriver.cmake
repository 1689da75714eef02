# The computation library's run: prediction update, dynamic matrix, result files, the run driver,
# and the shared library libtorventx.so with its one export. Included by library/CMakeLists.txt.
set(TORVENTX_RUN_SOURCES
  src/prediction/PredictionUpdate.cpp
  src/matrix/DynamicMatrix.cpp
  src/results/ResultFiles.cpp
  src/run/ControlPass.cpp
  src/run/ControllerFiles.cpp
  src/run/NumericChecks.cpp
  src/run/Readers.cpp
  src/run/RunController.cpp
  src/run/Units.cpp
)
add_library(torventx_run STATIC ${TORVENTX_RUN_SOURCES})
target_include_directories(torventx_run PUBLIC src)
target_link_libraries(torventx_run PUBLIC torventx_core torve_textio)

# libtorventx.so in build/bin: the export and everything it runs, with TORVENTX as its only
# exported symbol.
set(TORVENTX_EXPORT_MAP ${CMAKE_CURRENT_SOURCE_DIR}/export/torventx.map)
add_library(torventx SHARED export/Torventx.cpp)
target_include_directories(torventx PUBLIC export)
target_link_libraries(torventx PRIVATE torventx_run)
target_link_options(torventx PRIVATE -Wl,--version-script=${TORVENTX_EXPORT_MAP})
set_target_properties(torventx PROPERTIES LINK_DEPENDS ${TORVENTX_EXPORT_MAP})

if(NOT BUILD_TESTING)
  return()
endif()

torve_add_test(torventx_run_tests
  SOURCES
    tests/prediction/PredictionUpdateTest.cpp
    tests/matrix/DynamicMatrixTest.cpp
    tests/results/ResultFilesTest.cpp
    tests/run/NumericChecksTest.cpp
  LIBS torventx_run)

torve_add_test(torventx_export_tests
  SOURCES
    tests/run/ExportRunTest.cpp
    tests/run/ExportErrorTest.cpp
    tests/run/ExportSafetyTest.cpp
    tests/run/ExportProcessRefusalTest.cpp
    tests/run/ExportModelRefusalTest.cpp
    tests/run/ExportTuningRefusalTest.cpp
    tests/run/ExportRefusedFileTest.cpp
    tests/run/ExportTagLineOrderTest.cpp
  LIBS torventx torve_textio)

# The same library built at -O0 and at -O3 (the library's own sources; the platform layers as
# built), for the test that both write the same bytes. The sanitizer tree builds every source at
# one level, so the comparison runs in the normal tree only.
if(NOT TORVE_SANITIZE)
  get_target_property(core_sources torventx_core SOURCES)
  get_target_property(core_links torventx_core LINK_LIBRARIES)
  set(variant_sources export/Torventx.cpp ${TORVENTX_RUN_SOURCES})
  foreach(source IN LISTS core_sources)
    if(IS_ABSOLUTE ${source})
      list(APPEND variant_sources ${source})
    else()
      list(APPEND variant_sources ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endif()
  endforeach()
  foreach(level O0 O3)
    add_library(torventx_${level} SHARED ${variant_sources})
    target_compile_options(torventx_${level} PRIVATE -${level})
    target_include_directories(torventx_${level} PRIVATE include src export)
    target_link_libraries(torventx_${level} PRIVATE torve_textio)
    if(core_links)
      target_link_libraries(torventx_${level} PRIVATE ${core_links})
    endif()
    target_link_options(torventx_${level} PRIVATE -Wl,--version-script=${TORVENTX_EXPORT_MAP})
    set_target_properties(torventx_${level} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/library-variants
      LINK_DEPENDS ${TORVENTX_EXPORT_MAP})
  endforeach()

  torve_add_test(torventx_optimisation_level_tests
    SOURCES tests/run/OptimisationLevelTest.cpp
    LIBS torve_textio ${CMAKE_DL_LIBS})
  add_dependencies(torventx_optimisation_level_tests torventx_O0 torventx_O3)
  target_compile_definitions(torventx_optimisation_level_tests PRIVATE
    TORVENTX_O0_FILE="$<TARGET_FILE:torventx_O0>" TORVENTX_O3_FILE="$<TARGET_FILE:torventx_O3>")
endif()

# Exactly one symbol leaves the shared library.
add_test(NAME torventx_exports_only_TORVENTX
  COMMAND sh -c "nm -D --defined-only \"$0\" | awk '{print $3}' | grep -v '^_' | sort | tr '\\n' ' ' | grep -qx 'TORVENTX '"
          $<TARGET_FILE:torventx>)
