# Installation and the CMake package for hosts. `cmake --install` puts the
# public headers, the library (liborvocss.so with the Win32 emulation it runs
# on natively; orvocss.dll with its import library for win64), the orvocss
# tool and a package config into the prefix, so that a host project does
#   find_package(orvocss REQUIRED)
#   target_link_libraries(host PRIVATE orvocss::orvocss)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ORVOCSS_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/orvocss)

install(FILES ${PROJECT_SOURCE_DIR}/include/orvocss/filter.h ${PROJECT_SOURCE_DIR}/include/orvocss/records.h
  ${PROJECT_SOURCE_DIR}/include/orvocss/lower.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvocss COMPONENT development)

if(WIN32)
  install(TARGETS orvocss
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set(ORVOCSS_PACKAGE_LIBRARY "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:orvocss>")
  set(ORVOCSS_PACKAGE_IMPLIB "${CMAKE_INSTALL_LIBDIR}/$<TARGET_LINKER_FILE_NAME:orvocss>")
else()
  # Natively the filter runs on our emulation of the Win32 calls, and a host
  # makes its global memory blocks with the same names (GlobalAlloc, ...).
  set_target_properties(orvocss PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS orvocss orvocss_win32emu LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/src/filter/platform/win32_api.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvocss COMPONENT development)
  set(ORVOCSS_PACKAGE_LIBRARY "${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:orvocss>")
  set(ORVOCSS_PACKAGE_EMULATION "${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:orvocss_win32emu>")
endif()

# The lowering library (today's CSS into the filter's dialect), beside the
# filter and independent of it: orvocss::lower.
if(WIN32)
  install(TARGETS orvocss_lower RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set(ORVOCSS_PACKAGE_LOWER "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:orvocss_lower>")
  set(ORVOCSS_PACKAGE_LOWER_IMPLIB "${CMAKE_INSTALL_LIBDIR}/$<TARGET_LINKER_FILE_NAME:orvocss_lower>")
else()
  install(TARGETS orvocss_lower LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set(ORVOCSS_PACKAGE_LOWER "${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:orvocss_lower>")
endif()

if(TARGET orvocss_tool)
  file(RELATIVE_PATH libFromBin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(orvocss_tool PROPERTIES INSTALL_RPATH "$ORIGIN/${libFromBin}")
  install(TARGETS orvocss_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(ORVOCSS_PACKAGE_TOOL "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:orvocss_tool>")
endif()

# The config is made in two steps: the prefix-relative paths first, then the
# file names of the targets, which are known only at generate time.
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/orvocssConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/orvocssConfig.cmake.genex
  INSTALL_DESTINATION ${ORVOCSS_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/package/orvocssConfig.cmake
  INPUT ${CMAKE_BINARY_DIR}/package/orvocssConfig.cmake.genex)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/orvocssConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/orvocssConfig.cmake ${CMAKE_BINARY_DIR}/package/orvocssConfigVersion.cmake
  DESTINATION ${ORVOCSS_CMAKE_DIR} COMPONENT development)
