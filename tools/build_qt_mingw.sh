#!/usr/bin/env bash
# Builds Qt 6.4 (qtbase alone: Core, Gui, Widgets, Network, what the resident links) for 64-bit
# Windows with Debian's mingw-w64, from Debian's own qt6-base source package, into a cache folder
# outside the checkout. Run once; later runs see the finished cache and stop at once.
#   tools/build_qt_mingw.sh            builds into ${XDG_CACHE_HOME:-~/.cache}/vistela/qt6-mingw
#   VISTELA_QT_MINGW=/some/dir tools/build_qt_mingw.sh
#   VISTELA_QT_JOBS=8 (default: at most 8 parallel jobs)
# The first build takes about 10 minutes on 15 cores (configure under a minute, the build about
# 9); it needs about 2 GB of work space beside the cache, kept until the build has succeeded (a
# run stopped half-way goes on from there), and leaves about 90 MB installed.
# The host tools (moc, rcc, uic...) are Debian's qt6-base-dev-tools of the same version.
set -euo pipefail

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/vistela"
prefix="${VISTELA_QT_MINGW:-$cache_root/qt6-mingw}"
jobs="${VISTELA_QT_JOBS:-8}"
[ "$jobs" -gt 8 ] && jobs=8

if [ -f "$prefix/.vistela-complete" ]; then
    echo "Qt for mingw-w64 is already built in $prefix"
    exit 0
fi

for tool in x86_64-w64-mingw32-g++-posix cmake ninja dpkg-source; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (see tools/debian-packages.txt)" >&2; exit 1; }
done
[ -x /usr/lib/qt6/libexec/moc ] || { echo "missing: Debian's qt6-base-dev-tools" >&2; exit 1; }
host_version=$(dpkg-query -W -f '${Version}' qt6-base-dev-tools)

work="$prefix-work"
mkdir -p "$work/src"

# The source package of the host tools' version. Without deb-src lines among the machine's own
# sources, a private apt configuration adds them, for this script alone: its lists and its cache
# live in the work folder, the machine's apt setup is left as it is.
fetch_source() {
    (cd "$work/src" && apt-get source --only-source -q "qt6-base=$host_version") && return 0
    echo "No deb-src source in apt's setup: using a private one for the source package"
    local apt="$work/apt"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
    cat >"$apt/sources.list.d/debian-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    local options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Debug::NoLocking=1")
    apt-get "${options[@]}" update -q
    (cd "$work/src" && apt-get "${options[@]}" source --only-source -q "qt6-base=$host_version")
}
source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
if [ -z "$source_dir" ]; then
    fetch_source
    source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
fi
[ -n "$source_dir" ] || { echo "the source package did not unpack" >&2; exit 1; }

# What the resident needs and nothing else: no OpenGL (the widgets draw in software), no SQL, no
# printing, no D-Bus, no test library; the bundled zlib, PCRE, PNG, HarfBuzz and FreeType, as no
# Windows copies of them are at hand; Schannel for TLS, the system's own.
toolchain="$work/toolchain.cmake"
cat >"$toolchain" <<'EOF'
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
EOF

mkdir -p "$work/build"
cd "$work/build"
[ -f build.ninja ] || "$source_dir/configure" -prefix "$prefix" -release -shared \
    -xplatform win32-g++ \
    -qt-host-path /usr \
    -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -no-glib -no-fontconfig \
    -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-harfbuzz -qt-freetype -schannel -no-openssl \
    -no-feature-sql -no-feature-printsupport -no-feature-testlib -no-feature-concurrent \
    -no-feature-vulkan -no-feature-tabletevent \
    -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
cmake --build . --parallel "$jobs"
cmake --install .
# The mingw runtime beside Qt's own DLLs, so that a program linked against them runs under Wine
# (or on a machine without mingw) with the bin folder as its only search path.
for dll in libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll; do
    found=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
    [ -f "$found" ] || found=$(find /usr/lib/gcc/x86_64-w64-mingw32 /usr/x86_64-w64-mingw32 -name "$dll" | grep -m1 posix || true)
    [ -f "$found" ] && cp "$found" "$prefix/bin/"
done
echo "$host_version" >"$prefix/.vistela-complete"
rm -rf "$work"
echo "Qt for mingw-w64 built in $prefix"
