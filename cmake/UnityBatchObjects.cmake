# Prints the compile command of every batch of library sources in a build tree's
# compile_commands.json, one a line, as "cd <folder> && <command>":
#   cmake -DTREE=<build tree> -P cmake/UnityBatchCommands.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${TREE}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON file GET "${commands}" ${index} file)
  if(file MATCHES "/Unity/unity_batch_[0-9]+_cxx\\.cxx$")
    string(JSON folder GET "${commands}" ${index} directory)
    string(JSON command GET "${commands}" ${index} command)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "cd '${folder}' && ${command}")
  endif()
endforeach()
