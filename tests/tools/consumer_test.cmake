# Installs the build into a private prefix, then configures, builds and runs
# the consumer project against the installed package:
#   cmake -DBUILD_DIR=<build tree> -DWORK=<scratch dir> -DSOURCE=<consumer dir>
#         -DCXX=<compiler> -DCXX_FLAGS=<flags> -DLINK_FLAGS=<flags> -P consumer_test.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix)
foreach(file include/orvocss/filter.h include/orvocss/records.h include/orvocss/lower.h bin/orvocss)
  if(NOT EXISTS ${WORK}/prefix/${file})
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G Ninja -DCMAKE_PREFIX_PATH=${WORK}/prefix
  -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK}/build)
run(${WORK}/build/consumer)
if(NOT last_output STREQUAL "versions 900 to 1510; 1 record, textColor 0x0000FF\n")
  message(FATAL_ERROR "unexpected consumer output: ${last_output}")
endif()
# The installed tool runs from the prefix, finding its libraries there.
run(${WORK}/prefix/bin/orvocss info)
