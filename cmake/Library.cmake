# The shared library, the stub library of the framework's interfaces, the
# static archive the tests link, and installation: headers, IDL files, CMake
# package (qvl::qvl, qvl::idl) and pkg-config files (qvl, qvl-idl).

# Every symbol a shared library uses must resolve at its own link. Clang's
# sanitizer runtimes are the exception: clang links them into executables
# only, so a sanitized shared library leaves their symbols for the program
# to bring. GCC links its shared runtimes into the library, and so keeps
# the check in its sanitized builds too.
function(qvl_resolve_at_link target)
  if(NOT ((QVL_SANITIZE OR QVL_TSAN) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# Both shared libraries carry the project's major version as their
# SOVERSION, raised whenever the ABI of either changes in a way an
# application built against the previous one would notice (an exported
# symbol gone, a layout that applications compile into their own code
# changed). The stub library changes more rarely than libqvl, but it is
# built, installed and found with it, as one package of one version (one
# CMake version file for qvl::qvl and qvl::idl, qvl.pc and qvl-idl.pc of
# the same version), and libqvl calls through the stubs of its own build:
# one number names the pair. README.md, "Using the installed library",
# says what changed at each raise.

# The stubs of every own IDL module, exported: an application narrows the
# reference a wrapper hands out (qvl_CORBAObject) and calls it through
# them. The library itself calls through the same stubs, so that one copy
# of each module registers with the ORB.
add_library(qvl_idl_library SHARED $<TARGET_OBJECTS:qvl_idl>)
add_library(qvl::idl ALIAS qvl_idl_library)
target_compile_definitions(qvl_idl_library INTERFACE ENABLE_CLIENT_IR_SUPPORT)
target_include_directories(qvl_idl_library SYSTEM INTERFACE
  $<BUILD_INTERFACE:${QVL_IDL_INCLUDE_DIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qvl/idl>
  ${QVL_COS_INCLUDE_DIR})
target_link_libraries(qvl_idl_library PUBLIC PkgConfig::QVL_OMNICOS PkgConfig::OMNIORB)
set_target_properties(qvl_idl_library PROPERTIES
  OUTPUT_NAME qvl-idl
  EXPORT_NAME idl
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})
qvl_resolve_at_link(qvl_idl_library)

add_library(qvl SHARED $<TARGET_OBJECTS:qvl_objects>)
add_library(qvl::qvl ALIAS qvl)
target_include_directories(qvl PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(qvl PUBLIC Threads::Threads PRIVATE PkgConfig::OMNIORB qvl_idl_library)
set_target_properties(qvl PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  # The stub library lies beside it, installed or not: found there by the
  # loader and by the linker of an application that links only qvl.
  INSTALL_RPATH "\$ORIGIN")
qvl_resolve_at_link(qvl)

add_library(qvl_internal STATIC $<TARGET_OBJECTS:qvl_objects>)
target_include_directories(qvl_internal PUBLIC
  ${PROJECT_SOURCE_DIR}/include
  ${PROJECT_SOURCE_DIR})
target_link_libraries(qvl_internal PUBLIC Threads::Threads PkgConfig::OMNIORB)

install(TARGETS qvl qvl_idl_library EXPORT qvlTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/qvl DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${QVL_IDL_STUB_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qvl/idl)
install(FILES ${QVL_IDL_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/qvl/idl)

include(CMakePackageConfigHelpers)
set(QVL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/qvl)
install(EXPORT qvlTargets NAMESPACE qvl:: DESTINATION ${QVL_CMAKE_DIR})
configure_package_config_file(cmake/qvlConfig.cmake.in
  ${PROJECT_BINARY_DIR}/qvlConfig.cmake
  INSTALL_DESTINATION ${QVL_CMAKE_DIR})
# A request for version 1.x is met by any 1.y from x on; a new major
# version, a new SOVERSION, meets no request for an older one.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qvlConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/qvlConfig.cmake
  ${PROJECT_BINARY_DIR}/qvlConfigVersion.cmake
  DESTINATION ${QVL_CMAKE_DIR})

file(RELATIVE_PATH QVL_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/qvl.pc.in ${PROJECT_BINARY_DIR}/qvl.pc @ONLY)
configure_file(cmake/qvl-idl.pc.in ${PROJECT_BINARY_DIR}/qvl-idl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qvl.pc ${PROJECT_BINARY_DIR}/qvl-idl.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
