# Cross-building the Windows program on Debian with MinGW-w64. The -posix
# compilers are named on purpose: their C++ library has std::thread and the
# rest of the threading support that the -win32 ones lack.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs no DLL beyond the system's: the C++ runtime and the
# threads library are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# GCC 12 takes the string concatenations of the tests for overlapping copies
# inside std::string when it optimises hard (-Wrestrict, a known false alarm
# of that release), and warnings are errors here.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
