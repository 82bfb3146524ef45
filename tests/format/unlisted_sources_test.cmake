# A configure fails naming each C++ source of the test, benchmark and fuzz folders that no list
# names: a test file beside listed ones, a test folder without a CMakeLists.txt, a benchmark
# and a fuzz harness (whose folder is read without building it). Works on a copy of the tree
# in WORK, never on the tree itself.
#   cmake -DROOT=<source tree> -DWORK=<scratch folder> -DGENERATOR=<generator>
#         -DCXX=<compiler> -P unlisted_sources_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tree)
file(GLOB entries RELATIVE ${ROOT} ${ROOT}/*)
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^(\\.|build)")
    file(COPY ${ROOT}/${entry} DESTINATION ${WORK}/tree)
  endif()
endforeach()

set(unlisted tests/logger/forgotten_test.cpp tests/forgotten_folder/orphan_test.cpp
             bench/forgotten_bench.cpp fuzz/forgotten_fuzz.cpp)
foreach(file IN LISTS unlisted)
  file(WRITE ${WORK}/tree/${file} "#include <gtest/gtest.h>\nTEST(Forgotten, Fails) { EXPECT_EQ(1, 2); }\n")
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${WORK}/tree -B ${WORK}/build -G ${GENERATOR}
          -DCMAKE_CXX_COMPILER=${CXX} -DBUILD_TESTING=ON
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${WORK})

if(result EQUAL 0)
  message(FATAL_ERROR "the configure passed with unlisted sources:\n${output}")
endif()
set(missing "")
foreach(file IN LISTS unlisted)
  string(FIND "${errors}" "  ${file}\n" at)
  if(at EQUAL -1)
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing OR NOT errors MATCHES "C\\+\\+ sources that no target builds")
  message(FATAL_ERROR "the configure failed without naming ${missing}:\n${errors}")
endif()
list(LENGTH unlisted count)
message(STATUS "the configure names all ${count} unlisted sources")
