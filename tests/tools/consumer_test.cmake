# Installs the build into a private prefix, then configures, builds and runs
# the consumer project against the installed package; natively it also
# builds the C host with pkg-config alone. For a Windows build the project is
# cross-built with the toolchain file and run under the emulator, the DLL
# beside the programs:
#   cmake -DBUILD_DIR=<build tree> -DWORK=<scratch dir> -DSOURCE=<consumer dir>
#         -DCC=<C compiler> -DCXX=<C++ compiler> -DCXX_FLAGS=<flags> -DLINK_FLAGS=<flags>
#         [-DTOOLCHAIN=<toolchain file> -DEMULATOR=<runner>] -P consumer_test.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  string(REPLACE "\r" "" out "${out}")
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_output what expected)
  if(NOT last_output STREQUAL expected)
    message(FATAL_ERROR "unexpected output of ${what}:\n${last_output}\nexpected:\n${expected}")
  endif()
endfunction()

set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file include/orvocss/filter.h include/orvocss/records.h include/orvocss/lower.h include/orvocss/win32_api.h
             include/orvocss/error_text.h include/orvocss/version.h include/orvocss/host/style_block_builder.h
             include/orvocss/host/style_list_reader.h lib/pkgconfig/orvocss.pc share/doc/orvocss/block-formats.md
             share/doc/orvocss/json-schema.md)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()

if(TOOLCHAIN)
  # The package is found through orvocss_DIR: a toolchain that searches
  # packages only under its own root (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
  # would not look in the prefix.
  set(configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -Dorvocss_DIR=${prefix}/lib/cmake/orvocss)
  set(suffix .exe)
else()
  set(configure -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
                "-DCMAKE_C_FLAGS=${CXX_FLAGS}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
  set(suffix "")
endif()
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G Ninja ${configure})
run(${CMAKE_COMMAND} --build ${WORK}/build)

run(${EMULATOR} ${WORK}/build/consumer${suffix})
expect_output(consumer "orvocss 0.1.0, versions 900 to 1510; 1 record \"Body\", fontSize -240, textColor 0x0000FF\n")
set(c_output "C: 1 record, textColor 0x0000FF; a style name holds one of the characters # { } / @ \\, which cannot stand in a selector\n")
run(${EMULATOR} ${WORK}/build/consumer_c${suffix})
expect_output(consumer_c "${c_output}")

if(NOT TOOLCHAIN)
  # The C host with pkg-config alone (compiled as C, linked by the C++ driver
  # for the sake of sanitizer runtimes).
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  run(pkg-config --cflags orvocss)
  separate_arguments(cflags UNIX_COMMAND "${last_output}")
  run(pkg-config --libs orvocss)
  separate_arguments(libs UNIX_COMMAND "${last_output}")
  separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
  separate_arguments(link_flags UNIX_COMMAND "${LINK_FLAGS}")
  run(${CC} ${flags} ${cflags} -c ${SOURCE}/consumer.c -o ${WORK}/consumer_pc.o)
  run(${CXX} ${link_flags} ${WORK}/consumer_pc.o ${libs} -Wl,-rpath,${prefix}/lib -o ${WORK}/consumer_pc)
  run(${WORK}/consumer_pc)
  expect_output("the pkg-config build" "${c_output}")
  # The installed tool runs from the prefix, finding its libraries there.
  run(${prefix}/bin/orvocss info)
endif()
