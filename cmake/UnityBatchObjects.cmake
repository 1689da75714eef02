# Prints the object file of every batch of library sources in a build tree's
# compile_commands.json, one a line, as the tree's build names it (relative to the tree):
#   cmake -DTREE=<build tree> -P cmake/UnityBatchObjects.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${TREE}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON file GET "${commands}" ${index} file)
  if(file MATCHES "/Unity/unity_batch_[0-9]+_cxx\\.cxx$")
    string(JSON command GET "${commands}" ${index} command)
    string(REGEX MATCH " -o [^ ]+" output "${command}")
    string(SUBSTRING "${output}" 4 -1 output)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${output}")
  endif()
endforeach()
