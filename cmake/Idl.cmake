# The IDL pipeline: omniidl compiles each IDL file once into the build tree,
# with the C++ stubs and skeletons (-bcxx -Wba: type codes and any
# operators included), the testbed's default servants and a dependency
# file, so editing any included IDL file rebuilds what depends on it.
include_guard(GLOBAL)

find_program(QVL_OMNIIDL omniidl REQUIRED)
find_path(QVL_OMNIORB_IDL_DIR orb.idl PATHS /usr/share/idl/omniORB REQUIRED)
# omniORB's COS files include its own CosNaming.idl; never mix in the
# top-level Naming.idl.
find_path(QVL_COS_IDL_DIR CosLifeCycle.idl PATHS ${QVL_OMNIORB_IDL_DIR}/COS REQUIRED)
find_path(QVL_COS_INCLUDE_DIR CosLifeCycle.hh PATH_SUFFIXES COS REQUIRED)
pkg_check_modules(QVL_OMNICOS REQUIRED IMPORTED_TARGET GLOBAL omniCOS4 omniCOSDynamic4 omniDynamic4)

# qvl_compile_idl(<prefix> SOURCE_DIR <dir> MODULES <name>...
#                 [INCLUDE_DIRS <dir>...])
#
# Compiles <dir>/<name>.idl for each module into the current binary
# directory. Sets, in the caller's scope:
#   <prefix>_STUBS      the generated stub and skeleton sources
#   <prefix>_DEFAULTS   the generated default-servant sources
#   <prefix>_HEADERS    every generated header
#   <prefix>_INCLUDE_DIR where the headers are
function(qvl_compile_idl prefix)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SOURCE_DIR" "MODULES;INCLUDE_DIRS")
  set(out ${CMAKE_CURRENT_BINARY_DIR})
  set(backends
    ${PROJECT_SOURCE_DIR}/cmake/omniidl/qvldepend.py
    ${PROJECT_SOURCE_DIR}/testbed/idlgen/qvldefaults.py)
  set(includes)
  foreach(dir ${ARG_SOURCE_DIR} ${ARG_INCLUDE_DIRS} ${QVL_COS_IDL_DIR} ${QVL_OMNIORB_IDL_DIR})
    list(APPEND includes -I${dir})
  endforeach()

  set(stubs)
  set(defaults)
  set(headers)
  foreach(module ${ARG_MODULES})
    set(idl ${ARG_SOURCE_DIR}/${module}.idl)
    set(outputs
      ${out}/${module}.hh ${out}/${module}SK.cc ${out}/${module}DynSK.cc
      ${out}/${module}Defaults.hh ${out}/${module}Defaults.cc)
    add_custom_command(
      OUTPUT ${outputs}
      COMMAND ${QVL_OMNIIDL}
        -Wp,-MD,${out}/${module}.cpp.d
        ${includes}
        -bcxx -Wba
        -p ${PROJECT_SOURCE_DIR}/testbed/idlgen -bqvldefaults
        -p ${PROJECT_SOURCE_DIR}/cmake/omniidl -bqvldepend
          -Wbraw=${out}/${module}.cpp.d,out=${out}/${module}.d,target=${out}/${module}.hh
        ${idl}
      MAIN_DEPENDENCY ${idl}
      DEPENDS ${backends}
      DEPFILE ${out}/${module}.d
      WORKING_DIRECTORY ${out}
      COMMENT "Compiling ${module}.idl"
      VERBATIM)
    list(APPEND stubs ${out}/${module}SK.cc ${out}/${module}DynSK.cc)
    list(APPEND defaults ${out}/${module}Defaults.cc)
    list(APPEND headers ${out}/${module}.hh ${out}/${module}Defaults.hh)
  endforeach()

  set(${prefix}_STUBS ${stubs} PARENT_SCOPE)
  set(${prefix}_DEFAULTS ${defaults} PARENT_SCOPE)
  set(${prefix}_HEADERS ${headers} PARENT_SCOPE)
  set(${prefix}_INCLUDE_DIR ${out} PARENT_SCOPE)
endfunction()

# qvl_generated_code_library(<target> <source>...)
#
# An object library of generated code. It is omniORB's code, not ours:
# compiled without warnings, without sanitizer instrumentation and with
# line tables only, which keeps it cheap to build; whatever includes its
# headers gets the ORB's COS headers, the interface-repository
# declarations that the COS stubs need, and the COS and dynamic
# libraries.
function(qvl_generated_code_library target)
  add_library(${target} OBJECT ${ARGN})
  target_compile_definitions(${target} PUBLIC ENABLE_CLIENT_IR_SUPPORT)
  target_include_directories(${target} SYSTEM PUBLIC ${QVL_COS_INCLUDE_DIR})
  # Not the project's warnings or sanitizer options either: the compile
  # lines are then the same in every build of the project, so ccache
  # compiles the generated code once for all of them.
  set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS -w -g1)
  target_link_libraries(${target} PUBLIC PkgConfig::QVL_OMNICOS PkgConfig::OMNIORB)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()
