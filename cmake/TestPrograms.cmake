# How the suite's test programs are built and run.
#
# Each test program runs as one CTest test: one process that runs all its
# cases (its main, tests/support/TestMain.cpp, brings the process back to
# its starting state before each case). The CTest test is named after the
# program; on a failure, --output-on-failure shows GoogleTest's list of the
# failed cases. A case that needs a process of its own runs a child program
# (see the *_probe programs) or, while its cause is being mended, is listed
# with qvl_run_alone.
include_guard(GLOBAL)

find_package(GTest REQUIRED)
enable_testing()

# The main and the reset between tests, for every test program.
if(NOT TARGET qvl_test_support)
  add_library(qvl_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_include_directories(qvl_test_support PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(qvl_test_support PUBLIC qvl_internal GTest::gtest GTest::gmock)

  # The testbed back to its fixture's state between tests: an object
  # library, so that its registration is linked in though nothing calls it.
  add_library(qvl_testbed_test_support OBJECT ${PROJECT_SOURCE_DIR}/tests/support/TestbedBetweenTests.cpp)
  target_link_libraries(qvl_testbed_test_support PUBLIC qvl_test_support qvl_testbed_client)
endif()

# The command line of a test program under CTest: only the failures are
# printed, each with its case's name.
function(qvl_program_command out program)
  set(${out} ${program} --gtest_brief=1 --gtest_color=no PARENT_SCOPE)
endfunction()

# Precompiled headers: every test source includes GoogleTest and the
# generated IDL headers, whose parsing costs a test source a sixth of its
# compile time. They are compiled once, by a small program of their own
# that is never run, and every test program reuses them.
option(QVL_TEST_PCH "Precompile the headers every test source includes" ON)
if(QVL_TEST_PCH AND NOT TARGET qvl_test_pch)
  add_executable(qvl_test_pch ${PROJECT_SOURCE_DIR}/tests/support/PchMain.cpp)
  target_link_libraries(qvl_test_pch PRIVATE qvl_test_support qvl_testbed_client)
  target_precompile_headers(qvl_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <omniORB4/CORBA.h>
    <DosProperties.hh> <DosTypes.hh> <EpBase.hh> <EpCollection.hh> <EpCoordinateService.hh>
    <EpDataStore.hh> <EpEntity.hh> <EpEventService.hh> <EpGeometry.hh> <EpPlanarGeometry.hh>
    <EpProject.hh> <EpQuery.hh> <EpReferenceValueService.hh> <EpSampledData.hh>
    <EpSampledDataService.hh> <EpSelectionService.hh> <EpServer.hh> <EpSession.hh> <EpShape.hh>
    <EpStatistics.hh> <EpTask.hh> <EpTypes.hh> <EpTypesService.hh> <EpUnitOfMeasureService.hh>
    <EpUser.hh> <EpiProject.hh> <EpiSeismic.hh> <EpiTypes.hh> <QvlTestbed.hh>
    <EpiDrilling.hh> <EpiWell.hh>
    <EpiInterpretation.hh>
    <functional> <map> <memory> <string> <vector>)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    # ccache caches compilations that make or use a precompiled header only
    # when told to overlook what such headers may hide.
    set(QVL_TEST_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER} CACHE INTERNAL "")
    set_target_properties(qvl_test_pch PROPERTIES CXX_COMPILER_LAUNCHER "${QVL_TEST_LAUNCHER}")
  endif()
endif()

# Lets test program `name` reuse the precompiled headers.
function(qvl_use_test_pch name)
  if(QVL_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM qvl_test_pch)
    if(QVL_TEST_LAUNCHER)
      set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${QVL_TEST_LAUNCHER}")
    endif()
  endif()
endfunction()

# The CTest test that runs program `name`, less the cases run alone.
function(qvl_add_program_test name)
  qvl_program_command(command ${name})
  add_test(NAME ${name}
    COMMAND ${command}
      "--gtest_filter=-$<JOIN:$<TARGET_PROPERTY:${name},QVL_RUN_ALONE>,:>")
endfunction()

# A program of tests that need no server.
#
#   qvl_add_test_program(<name> <source>...)
function(qvl_add_test_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE qvl_test_support)
  qvl_use_test_pch(${name})
  qvl_add_program_test(${name})
endfunction()

# A test program that talks to a testbed of its own: CTest starts one
# qvl-testbed serving FIXTURE before the program runs and stops it, by its
# pid, after. The tests find it through QVL_TESTBED_DIR (see
# testbed/client/TestbedClient.h); before each test the testbed goes back to
# the fixture's state.
#
#   qvl_add_testbed_test_program(<name> FIXTURE <file.json>
#                                SOURCES <source>... [LIBRARIES <lib>...])
#
# With QVL_TESTBED_EXECUTABLE set, the testbeds run that program (a testbed
# built elsewhere, e.g. without this build's sanitizer) and none is built.
set(QVL_TESTBED_EXECUTABLE "" CACHE FILEPATH
  "A qvl-testbed program for the test programs, instead of building one")
function(qvl_add_testbed_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FIXTURE" "SOURCES;LIBRARIES")
  get_filename_component(fixture ${ARG_FIXTURE} ABSOLUTE)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qvl_testbed_test_support ${ARG_LIBRARIES})
  qvl_use_test_pch(${name})
  if(QVL_TESTBED_EXECUTABLE)
    set(testbed ${QVL_TESTBED_EXECUTABLE})
  else()
    set(testbed $<TARGET_FILE:qvl-testbed>)
    add_dependencies(${name} qvl-testbed)
  endif()

  set(state ${CMAKE_CURRENT_BINARY_DIR}/${name}.testbed)
  set(script ${PROJECT_SOURCE_DIR}/testbed/testbed-fixture.sh)
  add_test(NAME ${name}.testbed.start
    COMMAND bash ${script} start ${testbed} ${fixture} ${state})
  add_test(NAME ${name}.testbed.stop COMMAND bash ${script} stop ${state})
  set_tests_properties(${name}.testbed.start PROPERTIES FIXTURES_SETUP ${name}.testbed)
  set_tests_properties(${name}.testbed.stop PROPERTIES FIXTURES_CLEANUP ${name}.testbed)

  qvl_add_program_test(${name})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED ${name}.testbed
    RESOURCE_LOCK ${name}.testbed
    ENVIRONMENT QVL_TESTBED_DIR=${state})
  set_property(TARGET ${name} PROPERTY QVL_TESTBED_STATE ${state})
endfunction()

# Runs the cases of `program` that match each gtest filter in a CTest test
# (and a process) of its own, `<program>.<filter>`, and leaves them out of
# the program's own run. For a case that fails in a shared process because
# of process-wide state the reset between tests does not reach yet.
#
#   qvl_run_alone(<program> <filter>...)
function(qvl_run_alone program)
  get_property(state TARGET ${program} PROPERTY QVL_TESTBED_STATE)
  foreach(filter IN LISTS ARGN)
    set_property(TARGET ${program} APPEND PROPERTY QVL_RUN_ALONE ${filter})
    qvl_program_command(command ${program})
    add_test(NAME ${program}.${filter} COMMAND ${command} --gtest_filter=${filter})
    if(state)
      set_tests_properties(${program}.${filter} PROPERTIES
        FIXTURES_REQUIRED ${program}.testbed
        RESOURCE_LOCK ${program}.testbed
        ENVIRONMENT QVL_TESTBED_DIR=${state})
    endif()
  endforeach()
endfunction()
