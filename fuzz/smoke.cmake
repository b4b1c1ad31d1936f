# Registers a short run of every fuzz target in CTest when clang and its
# libFuzzer runtime are present: one test builds the fuzzers in a clang tree
# beside this build, the others run each target for ZEM_FUZZ_SMOKE_SECONDS.
# Without clang nothing is registered, so the suite passes on any machine.
option(ZEM_FUZZ_SMOKE "Run each fuzz target briefly as part of the tests (needs clang)" ON)
set(ZEM_FUZZ_SMOKE_SECONDS 30 CACHE STRING "Seconds of each fuzz smoke run")
if(NOT ZEM_FUZZ_SMOKE)
  return()
endif()
find_program(ZEM_CLANGXX NAMES clang++ clang++-14)
if(NOT ZEM_CLANGXX)
  return()
endif()
execute_process(COMMAND ${ZEM_CLANGXX} -print-file-name=libclang_rt.fuzzer-x86_64.a
                OUTPUT_VARIABLE zem_fuzzer_runtime OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT EXISTS "${zem_fuzzer_runtime}")
  return()
endif()

set(zem_fuzz_tree ${CMAKE_BINARY_DIR}/fuzz-tree)
add_test(NAME fuzz_build
         COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run.sh build ${zem_fuzz_tree} ${ZEM_CLANGXX})
set_tests_properties(fuzz_build PROPERTIES FIXTURES_SETUP zem_fuzzers TIMEOUT 1200)
file(GLOB zem_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
foreach(source ${zem_fuzz_sources})
  get_filename_component(target ${source} NAME_WE)
  add_test(NAME ${target}_smoke
           COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run.sh run ${zem_fuzz_tree} ${ZEM_FUZZ_SMOKE_SECONDS} ${target})
  set_tests_properties(${target}_smoke PROPERTIES FIXTURES_REQUIRED zem_fuzzers
                       TIMEOUT 600 LABELS fuzz)
endforeach()
