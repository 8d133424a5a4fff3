# Installation and the packages for hosts. `cmake --install` puts the public
# headers, the library (liborvocss.so with the Win32 emulation it runs on
# natively; orvocss.dll with its import library for win64), the host helpers
# (the static library orvocss_host), the orvocss tool, the documents, a CMake
# package and a pkg-config file into the prefix, so that a host project does
#   find_package(orvocss REQUIRED)
#   target_link_libraries(host PRIVATE orvocss::orvocss)   # or orvocss::host
# or `cc host.c $(pkg-config --cflags --libs orvocss)`.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ORVOCSS_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/orvocss)
set(ORVOCSS_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES
    ${PROJECT_SOURCE_DIR}/include/orvocss/filter.h
    ${PROJECT_SOURCE_DIR}/include/orvocss/records.h
    ${PROJECT_SOURCE_DIR}/include/orvocss/lower.h
    ${PROJECT_SOURCE_DIR}/include/orvocss/error_text.h
    ${PROJECT_SOURCE_DIR}/include/orvocss/win32_api.h
    ${PROJECT_BINARY_DIR}/include/orvocss/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvocss COMPONENT development)
install(FILES
    ${PROJECT_SOURCE_DIR}/include/orvocss/host/style_block_builder.h
    ${PROJECT_SOURCE_DIR}/include/orvocss/host/style_list_reader.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvocss/host COMPONENT development)
install(TARGETS orvocss_host ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development)

set(ORVOCSS_PACKAGE_HOST "${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:orvocss_host>")
if(WIN32)
  install(TARGETS orvocss
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set(ORVOCSS_PACKAGE_LIBRARY "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:orvocss>")
  set(ORVOCSS_PACKAGE_IMPLIB "${CMAKE_INSTALL_LIBDIR}/$<TARGET_LINKER_FILE_NAME:orvocss>")
  set(ORVOCSS_PKGCONFIG_LIBS "-lorvocss")
else()
  # Natively the filter runs on our emulation of the Win32 calls, and a host
  # makes its global memory blocks with the same names (GlobalAlloc, ...).
  # Both libraries carry a versioned soname (liborvocss.so.0).
  set_target_properties(orvocss PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS orvocss orvocss_win32emu LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT development)
  set(ORVOCSS_PACKAGE_LIBRARY "${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:orvocss>")
  set(ORVOCSS_PACKAGE_EMULATION "${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:orvocss_win32emu>")
  set(ORVOCSS_PKGCONFIG_LIBS "-lorvocss -lorvocss_win32emu")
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

# pkg-config: the C interface (the filter, and natively its Win32 names).
# Paths are relative to the file, so that the prefix can move.
file(RELATIVE_PATH prefixFromPkgconfig ${CMAKE_INSTALL_PREFIX}/${ORVOCSS_PKGCONFIG_DIR} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" prefixFromPkgconfig "${prefixFromPkgconfig}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/orvocss.pc.in ${CMAKE_BINARY_DIR}/package/orvocss.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/orvocss.pc DESTINATION ${ORVOCSS_PKGCONFIG_DIR} COMPONENT development)
