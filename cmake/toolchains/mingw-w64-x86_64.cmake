# Windows (64-bit) from Debian's mingw-w64, with the compilers that use POSIX threads (std::thread
# and std::mutex need them):  cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
# Programs built with it run here under wine: CMAKE_CROSSCOMPILING_EMULATOR makes ctest do so.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(korvex_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${korvex_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${korvex_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${korvex_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${korvex_mingw})
# Programs of the build machine (python3, bash, pkg-config) from the host; libraries and headers
# from the target's root only, but for the header-only ones Debian installs once for everyone.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# A plain Windows has neither libgcc's nor libstdc++'s nor winpthread's DLL: they are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(korvex_wine NAMES wine wine64)
if(korvex_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${korvex_wine})
endif()
