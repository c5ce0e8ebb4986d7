# The shared library, the static archive the tests link, and installation:
# headers, CMake package (qvl::qvl) and pkg-config file.

add_library(qvl SHARED $<TARGET_OBJECTS:qvl_objects>)
add_library(qvl::qvl ALIAS qvl)
target_include_directories(qvl PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(qvl PUBLIC Threads::Threads PRIVATE PkgConfig::OMNIORB)
set_target_properties(qvl PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
# Every symbol the library uses must resolve at its own link. Clang's
# sanitizer runtimes are the exception: clang links them into executables
# only, so a sanitized shared library leaves their symbols for the program
# to bring. GCC links its shared runtimes into the library, and so keeps
# the check in its sanitized builds too.
if(NOT ((QVL_SANITIZE OR QVL_TSAN) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
  target_link_options(qvl PRIVATE -Wl,--no-undefined)
endif()

add_library(qvl_internal STATIC $<TARGET_OBJECTS:qvl_objects>)
target_include_directories(qvl_internal PUBLIC
  ${PROJECT_SOURCE_DIR}/include
  ${PROJECT_SOURCE_DIR})
target_link_libraries(qvl_internal PUBLIC Threads::Threads PkgConfig::OMNIORB)

install(TARGETS qvl EXPORT qvlTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/qvl DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

include(CMakePackageConfigHelpers)
set(QVL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/qvl)
install(EXPORT qvlTargets NAMESPACE qvl:: DESTINATION ${QVL_CMAKE_DIR})
configure_package_config_file(cmake/qvlConfig.cmake.in
  ${PROJECT_BINARY_DIR}/qvlConfig.cmake
  INSTALL_DESTINATION ${QVL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qvlConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/qvlConfig.cmake
  ${PROJECT_BINARY_DIR}/qvlConfigVersion.cmake
  DESTINATION ${QVL_CMAKE_DIR})

file(RELATIVE_PATH QVL_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/qvl.pc.in ${PROJECT_BINARY_DIR}/qvl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qvl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
