# Build helpers shared by every library.

# Unity builds: the sources of each library and test program are compiled in batches, each batch
# one compiler run over its files included one after another, so that the headers they share are
# read and their inline code generated once per batch rather than once per file. File-local names
# (anonymous namespaces, static functions, file-scope `using namespace`) must then not clash
# between the files of a target: a clash is a compile error, fixed by giving the local helper a
# name of its own (a file that cannot share a batch sets SKIP_UNITY_BUILD_INCLUSION). Files with
# options of their own (COMPILE_OPTIONS) are compiled alone anyway. -DZEPHAL_UNITY_BUILD=OFF
# compiles every file on its own, to see that each one includes what it uses.
option(ZEPHAL_UNITY_BUILD "Compile the sources of each library and test program in batches" ON)
set(ZEPHAL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of the unity build")

# zephal_unity(<target> [TESTS])
# With TESTS, GCC's -Wsubobject-linkage is off for the target: it warns only about headers, and a
# file of a batch is an included file to the compiler, so every test fixture of an anonymous
# namespace that a TEST_F derives from would be reported.
function(zephal_unity target)
  if(ZEPHAL_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${ZEPHAL_UNITY_BATCH_SIZE})
    if(ARGN STREQUAL "TESTS")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# zephal_library(<name> DIRS <folders...> [SOURCES <files...>] [DEPS <targets...>])
# A static library made of every .cpp/.c file directly in the folders. The libraries
# it depends on are linked whole, so that static class registrations are never dropped.
function(zephal_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;SOURCES;DEPS" ${ARGN})
  set(srcs ${ARG_SOURCES})
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    # A library made of headers only so far still gets a library of its own.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// no sources yet\n")
    endif()
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  zephal_unity(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  zephal_link_whole(${name} PUBLIC ${ARG_DEPS})
endfunction()

# zephal_link_whole(<target> <PUBLIC|PRIVATE> <libs...>)
# Our own static libraries are linked whole; anything else is linked normally.
function(zephal_link_whole target scope)
  foreach(lib ${ARGN})
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      get_target_property(imported ${lib} IMPORTED)
      if(type STREQUAL "STATIC_LIBRARY" AND NOT imported)
        target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
        continue()
      endif()
    endif()
    target_link_libraries(${target} ${scope} ${lib})
  endforeach()
endfunction()

# zephal_fast_start(<target>)
# ctest starts a test program once for every suite it holds, hundreds of starts in all. Linked
# position-dependent, a program has no relative relocations for the loader to apply at each
# start: under AddressSanitizer the largest has about 2.9 million, a third of its start-up.
# The few programs of the ThreadSanitizer tree are left as the compiler makes them.
function(zephal_fast_start target)
  if(NOT ZEPHAL_SANITIZE STREQUAL "thread")
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# The interpreter that runs a suite for ctest (scripts/run-suite): the program itself rather than a
# launcher in front of it (a version manager's shim costs about a second at each of the hundreds
# of starts).
if(NOT ZEPHAL_PYTHON)
  find_program(ZEPHAL_PYTHON_FOUND NAMES python3)
  if(ZEPHAL_PYTHON_FOUND)
    execute_process(COMMAND ${ZEPHAL_PYTHON_FOUND} -c "import sys; print(sys.executable)"
      OUTPUT_VARIABLE python OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(rc EQUAL 0 AND EXISTS "${python}")
      set(ZEPHAL_PYTHON "${python}" CACHE FILEPATH "python3, which runs each test suite for ctest")
    endif()
  endif()
endif()

# zephal_suite_tests(<target> [LABELS <labels...>] [OUT <file>])
# One ctest test per GoogleTest suite of the program, found once it is linked: a sanitized
# program's start costs about half a second, paid once per suite instead of once per test.
# With OUT, the tests are written to that file only and are not part of the tree's tests (the
# test runner's own fixture).
function(zephal_suite_tests target)
  cmake_parse_arguments(ARG "" "OUT" "LABELS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  if(ARG_OUT)
    set(out ${ARG_OUT})
  endif()
  string(REPLACE ";" "\\;" labels "${ARG_LABELS}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D NAME=${target}
            -D OUT=${out} -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR} -D "LABELS=${labels}"
            -D PYTHON=${ZEPHAL_PYTHON} -D RUNNER=${PROJECT_SOURCE_DIR}/scripts/run-suite
            -D ENVIRONMENT=ZEPHAL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/Data
            -D ENVIRONMENT_MODIFICATION=DISPLAY=unset:
            -P ${PROJECT_SOURCE_DIR}/cmake/DiscoverSuites.cmake
    VERBATIM)
  if(ARG_OUT)
    return()
  endif()
  # Read by ctest when it starts. Until the program is built, a test says so and fails.
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include}
    "if(EXISTS \"${out}\")\n"
    "  include(\"${out}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# zephal_test_headers(<target>)
# The headers nearly every test file reads (GoogleTest, GoogleMock and the standard library's
# most used), precompiled once for all the test programs of the tree (they share their compiler
# options) instead of once per file. The precompiled header belongs to a small program of its own,
# zephal_test_headers. Should a program's options ever differ, GCC says so (-Winvalid-pch) and
# reads the headers itself.
function(zephal_test_headers target)
  if(NOT TARGET zephal_test_headers)
    set(source ${CMAKE_BINARY_DIR}/zephal_test_headers.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "int main() { return 0; }\n")
    endif()
    add_executable(zephal_test_headers EXCLUDE_FROM_ALL ${source})
    zephal_unity(zephal_test_headers TESTS)
    target_include_directories(zephal_test_headers PRIVATE ${PROJECT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(zephal_test_headers PRIVATE GTest::gtest_main GTest::gmock)
    target_precompile_headers(zephal_test_headers PRIVATE
      <gtest/gtest.h> <gmock/gmock.h>
      <algorithm> <atomic> <cstdint> <cstring> <functional> <map> <memory> <mutex> <string>
      <thread> <utility> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM zephal_test_headers)
endfunction()

# zephal_tests(<name> DIRS <test folders...> [FLAT_DIRS <folders...>] LIBS <libs...>)
# DIRS are searched recursively, FLAT_DIRS only at their top level.
# Test programs of a library: <name> from every *Test.cpp, and <name>_mt from the
# threaded *MTTest.cpp files, labelled "threads" (the ThreadSanitizer build builds and runs only
# those: the threaded_tests target of tests/CMakeLists.txt).
function(zephal_tests name)
  cmake_parse_arguments(ARG "" "" "DIRS;FLAT_DIRS;LIBS" ${ARGN})
  set(plain)
  set(mt)
  set(all)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*Test.cpp)
    list(APPEND all ${found})
  endforeach()
  foreach(dir ${ARG_FLAT_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*Test.cpp)
    list(APPEND all ${found})
  endforeach()
  foreach(f ${all})
    if(f MATCHES "MTTest\\.cpp$")
      list(APPEND mt ${f})
    else()
      list(APPEND plain ${f})
    endif()
  endforeach()
  file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/Support/*.cpp)
  if(plain AND NOT ZEPHAL_SANITIZE STREQUAL "thread")
    add_executable(${name} ${plain} ${support})
    zephal_test_headers(${name})
    zephal_unity(${name} TESTS)
    zephal_fast_start(${name})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    zephal_link_whole(${name} PRIVATE ${ARG_LIBS})
    target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock)
    zephal_suite_tests(${name})
  endif()
  if(mt)
    add_executable(${name}_mt ${mt} ${support})
    zephal_test_headers(${name}_mt)
    zephal_unity(${name}_mt TESTS)
    zephal_fast_start(${name}_mt)
    target_include_directories(${name}_mt PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    zephal_link_whole(${name}_mt PRIVATE ${ARG_LIBS})
    target_link_libraries(${name}_mt PRIVATE GTest::gtest_main GTest::gmock)
    zephal_suite_tests(${name}_mt LABELS threads)
    # The ThreadSanitizer tree builds only these (the threaded_tests target).
    set_property(GLOBAL APPEND PROPERTY ZEPHAL_THREADED_TESTS ${name}_mt)
  endif()
endfunction()
