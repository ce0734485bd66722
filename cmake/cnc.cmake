# Helpers shared by the folder CMake files.

# GCC 12's optimiser warns inside libstdc++'s own copies that the tests' `"text" + std::string`
# and range inserts expand to (false positives of that release, gone in GCC 13; the bounds it
# names are near 2^63). The test programs of its optimised builds leave those warnings out (and the
# matching sized delete of a vector's range insert); the product keeps them.
set(CNC_GCC12_OPTIMISED OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(CNC_GCC12_OPTIMISED ON)
endif()

# cnc_pch_target(NAME HEADER [OPTIONS flags...] [LIBS libs...]): the library that compiles HEADER
# once, for the targets that reuse it, from an empty generated source; made on the first call.
function(cnc_pch_target name header)
  cmake_parse_arguments(P "" "" "OPTIONS;LIBS" ${ARGN})
  if(TARGET ${name})
    return()
  endif()
  set(src "${CMAKE_BINARY_DIR}/${name}.cpp")
  # Written only when missing or changed: a rewrite at each configure would rebuild it.
  file(CONFIGURE OUTPUT "${src}" CONTENT "")
  add_library(${name} STATIC "${src}")
  if(P_OPTIONS)
    target_compile_options(${name} PRIVATE ${P_OPTIONS})
  endif()
  if(P_LIBS)
    target_link_libraries(${name} PRIVATE ${P_LIBS})
  endif()
  target_precompile_headers(${name} PRIVATE ${header})
endfunction()

# The product's common standard headers, compiled once with the product's own flags for every
# library (cmake/ProductPch.h).
function(cnc_product_pch)
  cnc_pch_target(cnc_product_pch ${CMAKE_SOURCE_DIR}/cmake/ProductPch.h
                 OPTIONS ${CNC_PRODUCT_COMPILE_OPTIONS})
endfunction()

# cnc_library(NAME SOURCES... [DEPS libs...]): one static library per source folder.
# The project root is the include root: #include "core/CNC.h".
function(cnc_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT L_SOURCES)
    # A folder of headers only: an empty library keeps its dependants linking.
    set(L_SOURCES "${CMAKE_BINARY_DIR}/cnc_empty.cpp")
    file(CONFIGURE OUTPUT "${L_SOURCES}" CONTENT "")
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  cnc_product_pch()
  target_precompile_headers(${name} REUSE_FROM cnc_product_pch)
  target_compile_options(${name} PRIVATE ${CNC_PRODUCT_COMPILE_OPTIONS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Threads::Threads ${L_DEPS})
  set_property(GLOBAL APPEND PROPERTY CNC_LIBRARIES ${name})
endfunction()

# The machine's libraries call each other through the CNC object in both directions, so the
# program and the tests that need the whole machine link them as one rescanned group.
function(cnc_link_machine target)
  get_property(libs GLOBAL PROPERTY CNC_LIBRARIES)
  if(NOT libs)
    return()
  endif()
  list(JOIN libs "," joined)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${joined}>")
endfunction()

# The test programs' common headers, compiled once for them all (a per-program copy cost each
# program half a minute of a cold build). The flags that reach the header match every test's:
# the same global flags, GoogleTest and the thread flag.
function(cnc_test_pch)
  cnc_pch_target(cnc_test_pch ${CMAKE_SOURCE_DIR}/tests/TestPch.h
                 LIBS Threads::Threads GTest::gmock GTest::gtest)
endfunction()

# The tree's folders as the test programs find them at run time (tests/TestPaths.h): one small
# generated source, so that the test objects themselves hold no absolute path and batch and cache
# alike in every checkout.
function(cnc_test_paths)
  if(TARGET cnc_test_paths)
    return()
  endif()
  set(src "${CMAKE_BINARY_DIR}/cnc_test_paths.cpp")
  file(CONFIGURE OUTPUT "${src}" CONTENT [=[#include "tests/TestPaths.h"
namespace cnc_test {
const char* SourceDir() { return "@CMAKE_SOURCE_DIR@"; }
const char* DataDir() { return "@CMAKE_SOURCE_DIR@/data"; }
}  // namespace cnc_test
]=] @ONLY)
  add_library(cnc_test_paths STATIC "${src}")
  target_include_directories(cnc_test_paths PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# cnc_test(NAME SOURCES... [LIBS libs...] [MACHINE]): one GoogleTest program, one CTest test.
function(cnc_test name)
  cmake_parse_arguments(T "MACHINE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  # A test program's sources compile in batches: most of a test file's compile is the headers
  # it shares with its neighbours. A fixture in an unnamed namespace of a batched file is fine.
  if(CNC_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CNC_UNITY_TESTS_BATCH})
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  cnc_test_pch()
  cnc_test_paths()
  target_precompile_headers(${name} REUSE_FROM cnc_test_pch)
  if(CNC_GCC12_OPTIMISED)
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow
                                           -Wno-stringop-overread -Wno-free-nonheap-object)
  endif()
  if(T_MACHINE)
    cnc_link_machine(${name})
  endif()
  target_link_libraries(${name} PRIVATE cnc_test_paths)
  foreach(src ${T_SOURCES})
    get_filename_component(abs "${src}" ABSOLUTE)
    file(READ "${abs}" text)
    # Boost.Geometry, the polygon tests' reference, leaves points unset on paths that GCC 12's
    # optimiser cannot rule out (warnings at boost's own lines).
    if(CNC_GCC12_OPTIMISED AND text MATCHES "boost/geometry")
      set_property(SOURCE "${src}" APPEND PROPERTY COMPILE_OPTIONS -Wno-maybe-uninitialized)
    endif()
  endforeach()
  add_test(NAME ${name} COMMAND ${name})
  cnc_test_cost(${name})
  # The time-out only catches a hang: ThreadSanitizer runs the code several times slower, and
  # the largest folder's tests (tests/iso) take more than 300 s under it on a busy host.
  if(CNC_TSAN)
    set_tests_properties(${name} PROPERTIES TIMEOUT 1200)
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  endif()
endfunction()

# Sources of a folder and its sub-folders, less the sub-folders that are libraries of their own.
function(cnc_folder_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${dir}")
  string(REGEX REPLACE "^tests/?" "" rel "${rel}")
  foreach(other IN LISTS CNC_SOURCE_DIRS)
    if(NOT other STREQUAL rel AND other MATCHES "^${rel}/")
      string(REGEX REPLACE "^${rel}/" "" sub "${other}")
      list(FILTER srcs EXCLUDE REGEX "^${dir}/${sub}/")
    endif()
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# The library of a source folder: every .cpp below it (cnc_folder_library(core DEPS cnc_kernel)).
function(cnc_folder_library name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  cnc_folder_sources(srcs "${CMAKE_CURRENT_SOURCE_DIR}")
  cnc_library(${name} SOURCES ${srcs} DEPS ${L_DEPS})
endfunction()

# The tests of a source folder: every .cpp below tests/<folder>, one GoogleTest program.
function(cnc_folder_tests name)
  cmake_parse_arguments(T "MACHINE" "" "LIBS" ${ARGN})
  cnc_folder_sources(srcs "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT srcs)
    return()
  endif()
  if(T_MACHINE)
    cnc_test(${name} SOURCES ${srcs} LIBS ${T_LIBS} MACHINE)
  else()
    cnc_test(${name} SOURCES ${srcs} LIBS ${T_LIBS})
  endif()
endfunction()

# cnc_fuzz_target(NAME SOURCE CORPUS): a libFuzzer target (its .cc file) built in the normal
# test build as a plain program that runs every seed of its corpus folder once, as one CTest
# test. With clang and libFuzzer the same source fuzzes for real (tests/iso/fuzz/run.sh).
function(cnc_fuzz_target name source corpus)
  add_executable(${name} ${source} ${CMAKE_SOURCE_DIR}/tests/FuzzMain.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  cnc_link_machine(${name})
  add_test(NAME ${name} COMMAND ${name} ${corpus})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()

# The test's rough length from the top folder's CNC_TEST_COSTS (name, seconds, ...): a parallel
# CTest without a history (a fresh clone) starts the longest tests first, so that no long one is
# left to run alone at the end.
function(cnc_test_cost name)
  list(FIND CNC_TEST_COSTS ${name} i)
  if(i GREATER_EQUAL 0)
    math(EXPR j "${i} + 1")
    list(GET CNC_TEST_COSTS ${j} seconds)
    set_tests_properties(${name} PROPERTIES COST ${seconds})
  endif()
endfunction()
