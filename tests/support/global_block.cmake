# The global-block and scratch-file helpers, without GoogleTest, so that the
# test support, the reliability helpers and the fuzz targets share one copy.
if(NOT TARGET orvocss_test_blocks)
  add_library(orvocss_test_blocks STATIC ${CMAKE_CURRENT_LIST_DIR}/global_block.cpp)
  set_target_properties(orvocss_test_blocks PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(orvocss_test_blocks PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src
    ${PROJECT_SOURCE_DIR}/include)
  if(WIN32)
    target_link_libraries(orvocss_test_blocks PUBLIC kernel32)
  else()
    target_link_libraries(orvocss_test_blocks PUBLIC orvocss_win32emu)
  endif()
endif()
