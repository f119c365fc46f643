# Cross-compiling the Qt-free part for 64-bit Windows with Debian's mingw-w64 (the POSIX
# threads flavour, g++-mingw-w64-x86-64-posix). The test programs run under Wine.
#   cmake -S . -B build-mingw -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VISTELA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VISTELA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VISTELA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VISTELA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VISTELA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest starts each test program through Wine (its prefix comes from WINEPREFIX).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# Qt for Windows is not part of Debian: only the Qt-free part builds here.
set(VISTELA_WITH_QT OFF CACHE BOOL "Build the windows, the executable and the tests that need Qt")
