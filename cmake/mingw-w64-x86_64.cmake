# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX threads flavour,
# g++-mingw-w64-x86-64-posix). The test programs run under Wine.
#   cmake -S . -B build-mingw -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
# The Qt-free part only, unless VISTELA_QT_MINGW names a Qt built for mingw-w64
# (tools/build_qt_mingw.sh): then the resident too, without the browser engine, which only
# the MSVC build of Qt has (docs/windows.md).
#   cmake ... -DVISTELA_QT_MINGW=$HOME/.cache/vistela/qt6-mingw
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

# Qt for Windows is not part of Debian: only the Qt-free part builds without one.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VISTELA_QT_MINGW)
if(VISTELA_QT_MINGW)
    list(APPEND CMAKE_FIND_ROOT_PATH ${VISTELA_QT_MINGW})
    list(APPEND CMAKE_PREFIX_PATH ${VISTELA_QT_MINGW})
    # Qt's host tools (moc, rcc, uic) are Debian's own, of the same version.
    set(QT_HOST_PATH /usr CACHE PATH "Where the host Qt is")
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The host Qt's CMake files")
    # Debian's rcc compresses with zstd, which that Qt (without a zstd for Windows) cannot read.
    set(CMAKE_AUTORCC_OPTIONS --no-zstd)
    set(VISTELA_WITH_QT ON CACHE BOOL "Build the windows, the executable and the tests that need Qt")
    set(VISTELA_WITH_WEBENGINE OFF CACHE BOOL "Build what needs Qt WebEngine")
else()
    set(VISTELA_WITH_QT OFF CACHE BOOL "Build the windows, the executable and the tests that need Qt")
endif()
