# The helpers the reliability tests and the fuzz targets share (host blocks
# field by field, the calls with their leak accounting, fuzz input decoding,
# result checks). Included from tests/reliability and fuzz/, defined once.
include(${PROJECT_SOURCE_DIR}/tests/support/global_block.cmake)
if(NOT TARGET orvocss_reliability_support)
  set(dir ${CMAKE_CURRENT_LIST_DIR})
  add_library(orvocss_reliability_support OBJECT
    ${dir}/emulation_probe.cpp
    ${dir}/export_text.cpp
    ${dir}/filter_calls.cpp
    ${dir}/fuzz_inputs.cpp
    ${dir}/host_blocks.cpp
    ${dir}/sample_css.cpp
    ${dir}/style_list_check.cpp)
  set_target_properties(orvocss_reliability_support PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(orvocss_reliability_support PUBLIC
    ${dir}/.. ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
  # The platform (kernel32, or the emulation natively) comes with the blocks.
  target_link_libraries(orvocss_reliability_support PUBLIC orvocss_test_blocks)
endif()
