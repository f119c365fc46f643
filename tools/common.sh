# shellcheck shell=bash
# Shared by demo.sh and test.sh: install the Debian packages, configure and build.
# Sourced, not run.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${VISTELA_BUILD_DIR:-$top/build}"

# missing_packages LIST...: the packages of the lists (tools/debian-packages*.txt) that are not
# installed yet.
missing_packages() {
    local package status
    # Package names hold no blanks: splitting the lists into words is what is meant, and it
    # drops the empty lines.
    # shellcheck disable=SC2013
    for package in $(grep -hv '^#' "$@"); do
        status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)
        [[ $status == ii* ]] || echo "$package"
    done
}

# install_packages LIST...: installs what the lists name and is missing; with nothing missing,
# apt is left alone (another package manager may hold its lock meanwhile). apt waits for a held
# lock rather than giving up.
install_packages() {
    local missing list lists=()
    for list in "$@"; do lists+=("$top/tools/$list"); done
    missing=$(missing_packages "${lists[@]}" | xargs)
    if [[ -z $missing ]]; then
        echo "All Debian packages of $* are installed."
        return 0
    fi
    echo "Installing the missing Debian packages: $missing"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=300)
    $sudo "${apt[@]}" update
    # shellcheck disable=SC2086
    $sudo "${apt[@]}" install -y --no-install-recommends $missing
}

# The loopback site server that the demo and the tests start: the build asks it for the
# maker's pages, where a build for users reads the installed site.
demo_site=http://127.0.0.1:8470

# configure_and_build ON|OFF: builds Vistela and its tools, with the test suites or without,
# talking to the loopback site server.
configure_and_build() {
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DVISTELA_BUILD_TESTS=$1" "-DVISTELA_SITE=$demo_site"
    cmake --build "$build" --parallel
}
