# Sources that a unity build (CMAKE_UNITY_BUILD) compiles on their own rather than in a batch with
# their neighbours: each defines a file-local name (a helper or a constant) that another source of
# its target defines too, which one compiler run over both cannot take.
set(TORVE_UNITY_SEPARATE_SOURCES
  bench/IdentDataBench.cpp
  bench/LinkLibraryBench.cpp
  library/src/TuningFileReader.cpp
  online/console/src/cycles/DisplayPass.cpp
  online/core/src/HistoryUpdate.cpp
  online/core/src/LabBias.cpp
  online/core/src/ContextTuningFile.cpp
  online/tags/src/TagAttributesScreen.cpp
  online/tags/src/MiscHistoryTagsScreen.cpp
  platform/db/src/Snapshot.cpp
  platform/textio/src/NumberText.cpp
  wizard/app/src/ModelFileConversion.cpp
  wizard/app/src/WizardOptions.cpp
  wizard/app/src/WizardSplash.cpp
  workbench/identification/src/FitComparison.cpp
  workbench/identification/src/FirstOrderTable.cpp
  workbench/shell/src/TagTableEditorAddFrame.cpp
  workbench/simulation/src/SimulationTables.cpp
  workbench/simulation/src/SimulationSummary.cpp
)
foreach(source IN LISTS TORVE_UNITY_SEPARATE_SOURCES)
  set(file ${PROJECT_SOURCE_DIR}/${source})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${source}, compiled on its own in a unity build, is not there any more: "
                        "take it off the list in ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  # The properties of a source belong to the folder whose CMakeLists.txt adds it: the nearest
  # one above the source.
  get_filename_component(folder ${file} DIRECTORY)
  while(NOT EXISTS ${folder}/CMakeLists.txt)
    get_filename_component(folder ${folder} DIRECTORY)
  endwhile()
  # A folder this tree leaves out (the benchmarks without tests) has nothing to compile.
  file(RELATIVE_PATH added ${PROJECT_SOURCE_DIR} ${folder})
  if(added IN_LIST TORVE_FOLDERS)
    set_source_files_properties(${file} DIRECTORY ${folder}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endforeach()
