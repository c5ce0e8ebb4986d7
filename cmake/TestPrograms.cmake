# How the suite's tests are built and run.
#
# Each test folder (tests/foundation, tests/core/objects, testbed/tests...)
# builds one executable, qvl_tests_<folder> (qvl_tests_core_objects), from
# all its test sources: linking one large program costs far less than
# linking one per group of sources, and its sources compile as unity
# batches (QVL_UNITY). Its sources are divided into test programs:
# each program is one CTest test, one process that runs the cases of
# its own sources only (a GoogleTest filter on their test suites) with its
# own environment and, for a testbed program, a testbed of its own. Its main
# (tests/support/TestMain.cpp) brings the process back to its starting
# state before each case. On a failure, --output-on-failure shows
# GoogleTest's list of the failed cases.
#
# The rule for a new test source: list it in its folder's CMakeLists.txt,
# under the program whose fixture and environment it needs, or in a new
# program (qvl_add_test_program, qvl_add_testbed_test_program); a new
# folder (tests/wells) is added to tests/CMakeLists.txt and has its own
# executable. What the folder's sources need to compile or link (definitions,
# libraries, dependencies) goes on the folder's executable, named
# qvl_tests_<folder>; a program's environment goes in its ENVIRONMENT. A
# test suite belongs to one program: configuring fails when two programs of
# one folder declare the same suite, and CTest's <executable>.programs test
# fails when a case of the executable is in no program or in two. The
# source keeps its file-local code in a namespace named after the file,
# inside its anonymous namespace (namespace { namespace unit_test { in
# qvl_UnitTest.cpp): a unity batch is one translation unit.
#
# A case that needs a process of its own runs a child program (see the
# *_probe programs) or, while its cause is being mended, is listed with
# qvl_run_alone.
include_guard(GLOBAL)

find_package(GTest REQUIRED)
enable_testing()

# Only these programs (a list of names; empty: every program). The
# ThreadSanitizer build (scripts/tsan.sh) builds and runs a few programs:
# the others' sources are left out of their folders' executables.
set(QVL_TEST_PROGRAMS "" CACHE STRING "Build and run only these test programs (empty: all)")

# The main and the reset between tests, for every test program.
if(NOT TARGET qvl_test_support)
  add_library(qvl_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_include_directories(qvl_test_support PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(qvl_test_support PUBLIC qvl_internal GTest::gtest GTest::gmock)

  # The testbed back to its fixture's state between tests, in a process
  # that has a testbed: an object library, so that its registration is
  # linked in though nothing calls it.
  add_library(qvl_testbed_test_support OBJECT ${PROJECT_SOURCE_DIR}/tests/support/TestbedBetweenTests.cpp)
  target_link_libraries(qvl_testbed_test_support PUBLIC qvl_test_support qvl_testbed_client)

  # Model wrapper classes over the testbed's objects, shared by the tests
  # of the remote-object base and of connections.
  add_library(qvl_test_wrappers STATIC ${PROJECT_SOURCE_DIR}/tests/support/TestWrapper.cpp)
  target_link_libraries(qvl_test_wrappers PUBLIC qvl_internal)
endif()

# The command line of a test program under CTest: only the failures are
# printed, each with its case's name.
function(qvl_program_command out executable)
  set(${out} ${executable} --gtest_brief=1 --gtest_color=no PARENT_SCOPE)
endfunction()

# Precompiled headers: every test source includes GoogleTest and the
# generated IDL headers. They are compiled once, by a small program of
# their own that is never run, and every test executable reuses them (in a
# unity build too, where clang still spends a tenth less with them).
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

# The executable of the test folder being configured: qvl_tests_ and the
# folder's path below tests/ (testbed/tests: qvl_tests_testbed), made on
# first use.
function(qvl_test_executable out)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^tests/?" "" folder "${folder}")
  string(REGEX REPLACE "/tests$" "" folder "${folder}")
  string(MAKE_C_IDENTIFIER "qvl_tests_${folder}" executable)
  string(REGEX REPLACE "_$" "" executable "${executable}")
  if(NOT TARGET ${executable})
    add_executable(${executable})
    target_link_libraries(${executable} PRIVATE qvl_test_support qvl_testbed_test_support)
    if(QVL_TEST_PCH)
      target_precompile_headers(${executable} REUSE_FROM qvl_test_pch)
      if(QVL_TEST_LAUNCHER)
        set_target_properties(${executable} PROPERTIES CXX_COMPILER_LAUNCHER "${QVL_TEST_LAUNCHER}")
      endif()
    endif()
    if(QVL_UNITY)
      set_target_properties(${executable} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QVL_UNITY_TEST_BATCH})
    endif()
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # Tests assign objects to themselves on purpose, and GoogleTest's
      # typed-suite macros leave their optional argument out.
      target_compile_options(${executable} PRIVATE -Wno-self-assign-overloaded -Wno-gnu-zero-variadic-macro-arguments)
    endif()
    # Once the folder is read: the check that its programs share out its
    # cases.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL qvl_add_programs_check ${executable})")
  endif()
  set(${out} ${executable} PARENT_SCOPE)
endfunction()

# The GoogleTest filter of the cases of `sources`: their test suites, as
# plain, typed and parameterised suites name their cases.
function(qvl_suite_filter out executable program)
  set(patterns)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    file(READ ${path} text)
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_])(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*"
      declarations "${text}")
    foreach(declaration IN LISTS declarations)
      string(REGEX REPLACE ".*\\([ \t\r\n]*" "" suite "${declaration}")
      get_property(owner GLOBAL PROPERTY QVL_SUITE_${executable}_${suite})
      if(owner AND NOT owner STREQUAL program)
        message(FATAL_ERROR "Test suite ${suite} (${source}) is declared by two programs of ${executable}: "
          "${owner} and ${program}. Give it another name.")
      endif()
      set_property(GLOBAL PROPERTY QVL_SUITE_${executable}_${suite} ${program})
      list(APPEND patterns "${suite}.*" "${suite}/*" "*/${suite}.*" "*/${suite}/*")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  if(NOT patterns)
    message(FATAL_ERROR "Test program ${program}: no test suite in ${ARGN}")
  endif()
  list(JOIN patterns ":" filter)
  set(${out} ${filter} PARENT_SCOPE)
endfunction()

# Adds program `name` of `sources` to the folder's executable, and its
# CTest test.
function(qvl_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FIXTURE" "SOURCES;LIBRARIES;ENVIRONMENT")
  qvl_test_executable(executable)
  # A target of the program's name builds what it runs.
  add_custom_target(${name})
  add_dependencies(${name} ${executable})
  if(QVL_TEST_PROGRAMS AND NOT name IN_LIST QVL_TEST_PROGRAMS)
    return()
  endif()

  target_sources(${executable} PRIVATE ${ARG_SOURCES})
  if(ARG_LIBRARIES)
    target_link_libraries(${executable} PRIVATE ${ARG_LIBRARIES})
  endif()
  qvl_suite_filter(filter ${executable} ${name} ${ARG_SOURCES})
  set_property(GLOBAL PROPERTY QVL_PROGRAM_${name}_EXECUTABLE ${executable})
  set_property(GLOBAL PROPERTY QVL_PROGRAM_${name}_FILTER ${filter})
  set_property(TARGET ${executable} APPEND PROPERTY QVL_PROGRAMS ${name})

  qvl_program_command(command $<TARGET_FILE:${executable}>)
  add_test(NAME ${name}
    COMMAND ${command}
      "--gtest_filter=${filter}-$<JOIN:$<TARGET_PROPERTY:${name},QVL_RUN_ALONE>,:>")
  set(environment ${ARG_ENVIRONMENT})

  if(ARG_FIXTURE)
    get_filename_component(fixture ${ARG_FIXTURE} ABSOLUTE)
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
    set_tests_properties(${name} PROPERTIES
      FIXTURES_REQUIRED ${name}.testbed
      RESOURCE_LOCK ${name}.testbed)
    list(APPEND environment QVL_TESTBED_DIR=${state})
    set_property(GLOBAL PROPERTY QVL_PROGRAM_${name}_STATE ${state})
  endif()
  if(environment)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    set_property(GLOBAL PROPERTY QVL_PROGRAM_${name}_ENVIRONMENT "${environment}")
  endif()
endfunction()

# A program of tests that need no server.
#
#   qvl_add_test_program(<name> <source>... [ENVIRONMENT <VAR=value>...])
function(qvl_add_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "ENVIRONMENT")
  qvl_add_program(${name} SOURCES ${ARG_UNPARSED_ARGUMENTS} ENVIRONMENT ${ARG_ENVIRONMENT})
endfunction()

# A test program that talks to a testbed of its own: CTest starts one
# qvl-testbed serving FIXTURE before the program runs and stops it, by its
# pid, after. The tests find it through QVL_TESTBED_DIR (see
# testbed/client/TestbedClient.h); before each test the testbed goes back to
# the fixture's state. LIBRARIES are linked into the folder's executable,
# ENVIRONMENT is set for the program's process.
#
#   qvl_add_testbed_test_program(<name> FIXTURE <file.json>
#                                SOURCES <source>... [LIBRARIES <lib>...]
#                                [ENVIRONMENT <VAR=value>...])
#
# With QVL_TESTBED_EXECUTABLE set, the testbeds run that program (a testbed
# built elsewhere, e.g. without this build's sanitizer) and none is built.
set(QVL_TESTBED_EXECUTABLE "" CACHE FILEPATH
  "A qvl-testbed program for the test programs, instead of building one")
function(qvl_add_testbed_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FIXTURE" "SOURCES;LIBRARIES;ENVIRONMENT")
  if(NOT ARG_FIXTURE)
    message(FATAL_ERROR "Test program ${name}: a testbed program needs a FIXTURE")
  endif()
  qvl_add_program(${name} FIXTURE ${ARG_FIXTURE} SOURCES ${ARG_SOURCES}
    LIBRARIES ${ARG_LIBRARIES} ENVIRONMENT ${ARG_ENVIRONMENT})
endfunction()

# CTest test <executable>.programs: every case of the executable belongs to
# exactly one of its programs (a suite declared through a macro of our own
# would otherwise never run).
function(qvl_add_programs_check executable)
  get_property(programs TARGET ${executable} PROPERTY QVL_PROGRAMS)
  if(NOT programs)
    return()
  endif()
  set(filters)
  foreach(program IN LISTS programs)
    get_property(filter GLOBAL PROPERTY QVL_PROGRAM_${program}_FILTER)
    list(APPEND filters "${program}=${filter}")
  endforeach()
  add_test(NAME ${executable}.programs
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/check-programs.sh $<TARGET_FILE:${executable}> ${filters})
endfunction()

# Runs the cases of `program` that match each gtest filter in a CTest test
# (and a process) of its own, `<program>.<filter>`, and leaves them out of
# the program's own run. For a case that fails in a shared process because
# of process-wide state the reset between tests does not reach yet.
#
#   qvl_run_alone(<program> <filter>...)
function(qvl_run_alone program)
  get_property(executable GLOBAL PROPERTY QVL_PROGRAM_${program}_EXECUTABLE)
  if(NOT executable)
    return() # not built here (QVL_TEST_PROGRAMS)
  endif()
  get_property(state GLOBAL PROPERTY QVL_PROGRAM_${program}_STATE)
  get_property(environment GLOBAL PROPERTY QVL_PROGRAM_${program}_ENVIRONMENT)
  foreach(filter IN LISTS ARGN)
    set_property(TARGET ${program} APPEND PROPERTY QVL_RUN_ALONE ${filter})
    qvl_program_command(command $<TARGET_FILE:${executable}>)
    add_test(NAME ${program}.${filter} COMMAND ${command} --gtest_filter=${filter})
    if(environment)
      set_tests_properties(${program}.${filter} PROPERTIES ENVIRONMENT "${environment}")
    endif()
    if(state)
      set_tests_properties(${program}.${filter} PROPERTIES
        FIXTURES_REQUIRED ${program}.testbed
        RESOURCE_LOCK ${program}.testbed)
    endif()
  endforeach()
endfunction()
