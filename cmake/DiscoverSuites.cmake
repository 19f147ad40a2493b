# Run after a test program is linked (cmake -P): asks the program for its tests and writes a ctest
# file with one test per test suite, "<program>:<suite>", which runs the suite's tests in one
# process. A program of the sanitized trees takes about half a second to start, so one start per
# suite rather than per test saves a third of the tests' time; a failure still names its test in
# the output. The suite runs through scripts/run-suite: a test that ends its process does not take
# the suite's later tests with it, a test that hangs is stopped and named, and a suite with a
# skipped test shows as skipped (its status 77), unless it failed.
#
# Variables: PROGRAM (the program), NAME (its target name), OUT (the ctest file written),
# WORKDIR, LABELS (;-separated, may be empty), ENVIRONMENT and ENVIRONMENT_MODIFICATION (as the
# ctest properties, ;-separated), RUNNER (scripts/run-suite) and PYTHON (its interpreter; python3
# when empty).

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${NAME}: listing its tests failed (${rc}):\n${listing}${errors}")
endif()

# The listing is a suite line ("Suite." or "Prefix/Suite/0.  # TypeParam = ...") followed by its
# tests, each indented. Only suites with at least one test are written.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(tests_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
    if(tests_${suite} EQUAL 0)
      list(APPEND suites "${suite}")
    endif()
    math(EXPR tests_${suite} "${tests_${suite}} + 1")
  endif()
endforeach()

function(bracket out value)
  set(${out} "[==[${value}]==]" PARENT_SCOPE)
endfunction()

if("${PYTHON}" STREQUAL "")
  set(PYTHON python3)
endif()
bracket(python "${PYTHON}")
bracket(runner "${RUNNER}")
bracket(program "${PROGRAM}")
bracket(workdir "${WORKDIR}")
set(props " SKIP_RETURN_CODE 77")
if(NOT "${LABELS}" STREQUAL "")
  bracket(v "${LABELS}")
  string(APPEND props " LABELS ${v}")
endif()
if(NOT "${ENVIRONMENT}" STREQUAL "")
  bracket(v "${ENVIRONMENT}")
  string(APPEND props " ENVIRONMENT ${v}")
endif()
if(NOT "${ENVIRONMENT_MODIFICATION}" STREQUAL "")
  bracket(v "${ENVIRONMENT_MODIFICATION}")
  string(APPEND props " ENVIRONMENT_MODIFICATION ${v}")
endif()

set(text "# Written by DiscoverSuites.cmake from ${NAME} --gtest_list_tests.\n")
foreach(s IN LISTS suites)
  bracket(test "${NAME}:${s}")
  bracket(suite "${s}")
  string(APPEND text "add_test(${test} ${python} -S ${runner} ${program} ${suite})\n")
  # run-suite stops a test that runs past its own limit (300 s) and names it, and so a process
  # that hangs outside its tests (the same limit, as after its last test); ctest's limit is the
  # backstop past those, a minute for each of the suite's tests on top of them, so that a long
  # suite on a busy machine is not cut short before the runner names what is stuck.
  math(EXPR timeout "300 + 300 + 60 * ${tests_${s}}")
  string(APPEND text "set_tests_properties(${test} PROPERTIES WORKING_DIRECTORY ${workdir}"
                     " TIMEOUT ${timeout}${props})\n")
endforeach()
file(WRITE "${OUT}" "${text}")
