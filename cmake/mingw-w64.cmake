# Cross build of the Windows x64 DLL with mingw-w64 (posix thread model).
# Executables and DLLs link libgcc, libstdc++ and winpthread statically, so
# they need nothing but the system DLLs and msvcrt. Test executables run
# under Wine through CTest's cross-compiling emulator (cmake/wine-run.sh.in).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVOCSS_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVOCSS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVOCSS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVOCSS_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${ORVOCSS_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVOCSS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The wrapper lives in the build tree (it keeps the Wine prefix there); the
# top-level CMakeLists.txt writes it at configure time.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run.sh")
