#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the Debian package as users get it, from a build that names no maker's server
# (configured and built here, in <build-folder>/package-offline). Checks what it carries
# (executable, sample icons, the maker's site, desktop entry, icon theme, AppStream metainfo,
# manual page, Debian notes), that its dependencies are met on this system, that lintian finds
# no error in it, and that dpkg installs it into a throw-away root and removes it without a
# trace. Then the installed program starts with no site server anywhere (the test's network has
# loopback only, and nothing listens there) and shows the vendor page and an advertising page
# from the installed site: the panes' pixels say so.
#
# usage: test_package.sh <build-folder>
# Needs cmake, cpack, dpkg, dpkg-deb, desktop-file-validate, appstreamcli and lintian, and what
# lib.sh needs (E2E_XSELECTION, E2E_XCOLOURS: the probes). E2E_BUILD_JOBS: the jobs of that build
# (default 4).
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_viewer.sh"

if [[ $# -ne 1 || ! -f $1/CMakeCache.txt ]]; then
    echo "usage: $0 <build-folder holding CMakeCache.txt>" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# dpkg runs ldconfig and start-stop-daemon from the system folders, which a user's PATH may lack.
export PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin"

fail() { e2e_fail "$*"; }
ok() { e2e_log "ok: $*"; }

for tool in cmake cpack dpkg dpkg-deb desktop-file-validate appstreamcli lintian ldd; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2 && exit 1; }
done

e2e_init
tmp="$E2E_TMP/package"
mkdir -p "$tmp"

# ---- the package, from a build with no maker's server and no tests
offline="$build/package-offline"
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
cmake -S "$source_dir" -B "$offline" -G "${generator:-Ninja}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVISTELA_BUILD_TESTS=OFF -DVISTELA_SITE= >"$tmp/configure.log" 2>&1 ||
    { cat "$tmp/configure.log" >&2; fail "the build without a maker's server does not configure"; }
# As many jobs as ctest sets aside for this test (its PROCESSORS), so that the tests running
# beside it keep their share of the machine.
cmake --build "$offline" --parallel "${E2E_BUILD_JOBS:-4}" >"$tmp/build.log" 2>&1 ||
    { tail -n 40 "$tmp/build.log" >&2; fail "the build without a maker's server does not build"; }
ok "built Vistela without a maker's server in $offline"
cpack --config "$offline/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; fail "cpack could not make the package"; }
debs=("$tmp"/out/*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
    fail "cpack made ${#debs[@]} packages: ${debs[*]}"
fi
deb=${debs[0]}
[[ $(dpkg-deb -f "$deb" Package) == vistela ]] || fail "the package is not named vistela"
ok "cpack made $(basename "$deb")"

# ---- what it carries, file for file
app=example.orvanti.Vistela
expected=(
    usr/bin/Vistela usr/lib/vistela/plugins/libvistela_engine.so
    usr/share/vistela/meteo.ico usr/share/vistela/bourse.ico usr/share/vistela/lemonde.ico
    usr/share/vistela/site/vistela.html usr/share/vistela/site/page20.html
    usr/share/vistela/site/page20-1-fr.html usr/share/vistela/site/page20-1-en.html
    usr/share/vistela/site/page20-2-fr.html usr/share/vistela/site/page20-2-en.html
    usr/share/vistela/site/meteo.html usr/share/vistela/site/bourse.html
    usr/share/vistela/site/lemonde.html usr/share/vistela/site/vistela/pub.html
    usr/share/vistela/site/vistela/pubcorse.html usr/share/vistela/site/vistela/pubperso.html
    "usr/share/applications/$app.desktop"
    "usr/share/metainfo/$app.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app.svg"
    usr/share/man/man1/Vistela.1.gz
    usr/share/doc/vistela/copyright usr/share/doc/vistela/changelog.gz
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/$app.png")
done
dpkg-deb -x "$deb" "$tmp/root" || fail "dpkg-deb could not unpack the package"
root="$tmp/root"
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) \
    >"$tmp/files.diff" || { cat "$tmp/files.diff" >&2; fail "the package carries other files (< expected, > found)"; }
[[ -x $root/usr/bin/Vistela ]] || fail "usr/bin/Vistela is not executable"
ok "the package carries the ${#expected[@]} files of the install layout"
# The payment page once per product and language, since a file takes no query.
grep -qF '<html lang="en" class="l-en p-2" data-product="2">' \
    "$root/usr/share/vistela/site/page20-2-en.html" ||
    fail "the installed site's page20-2-en.html does not name the Pro version in English"
for pair in vistela.php:vistela.html vistela/pub.html:vistela/pub.html; do
    cmp -s "$source_dir/site/${pair%%:*}" "$root/usr/share/vistela/site/${pair#*:}" ||
        fail "the installed site's ${pair#*:} is not the site's ${pair%%:*}"
done

# Each PNG of the icon theme is as large as the folder it sits in says (PNG header: width and
# height, 4 bytes each, from byte 16).
for size in "${sizes[@]}"; do
    png="$root/usr/share/icons/hicolor/${size}x$size/apps/$app.png"
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [[ "$width $height" == "$size $size" ]] || fail "the ${size}x$size icon is ${width}x$height"
done
ok "the icon theme holds the program icon at ${sizes[*]} pixels and as SVG"

# The desktop entry is valid, starts the installed executable and shows the installed icon.
entry="$root/usr/share/applications/$app.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the desktop entry"
field() { sed -n "s/^$1=//p" "$entry"; }
[[ -x $root/usr/bin/$(field Exec) ]] || fail "the desktop entry starts '$(field Exec)', not usr/bin/Vistela"
[[ $(field Icon) == "$app" ]] || fail "the desktop entry shows the icon '$(field Icon)'"
[[ $(field StartupNotify) == false ]] || fail "the desktop entry asks for start-up notification"
for key in Name Comment Categories; do
    [[ -n $(field "$key") ]] || fail "the desktop entry has no $key"
done
grep -q '^Comment\[fr\]=' "$entry" || fail "the desktop entry has no French comment"
ok "the desktop entry is valid and names the installed executable and icon"

appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" >"$tmp/appstream.log" 2>&1 ||
    { cat "$tmp/appstream.log" >&2; fail "appstreamcli refuses the metainfo"; }
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" \
    "$root/usr/share/metainfo/$app.metainfo.xml" || fail "the metainfo does not launch the desktop entry"
ok "the AppStream metainfo is valid and launches the desktop entry"

if command -v man >/dev/null; then
    man --warnings -E UTF-8 -l "$root/usr/share/man/man1/Vistela.1.gz" >"$tmp/man.txt" 2>"$tmp/man-warnings.txt"
    [[ ! -s $tmp/man-warnings.txt ]] || { cat "$tmp/man-warnings.txt" >&2; fail "man warns about the manual page"; }
    for section in 'EXIT STATUS' ENVIRONMENT FILES 'SEE ALSO' Param.ini Settings.reg; do
        grep -q "$section" "$tmp/man.txt" || fail "the manual page says nothing of $section"
    done
    ok "the manual page reads without warnings"
fi

# ---- dependencies: every library the executable loads is named and present here
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6webenginewidgets6 libqt6widgets6 libqt6network6 qt6-qpa-plugins; do
    [[ $depends =~ (^|, )$package( |,|$) ]] || fail "the package does not depend on $package: $depends"
done
if ldd "$root/usr/bin/Vistela" | grep 'not found' >&2; then
    fail "the installed executable misses libraries"
fi
ok "the package depends on what the executable loads: $depends"

# ---- lintian
# lintian keeps its own temporary files (its ELF cache) in the test's folder.
TMPDIR="$tmp" lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 ||
    { cat "$tmp/lintian.log" >&2; fail "lintian reports errors"; }
grep -q '^E: ' "$tmp/lintian.log" && { cat "$tmp/lintian.log" >&2; fail "lintian reports errors"; }
ok "lintian reports no error ($(grep -c '^[WI]: ' "$tmp/lintian.log" || true) warnings and notes)"

# ---- install into a throw-away root with dpkg, then remove
target="$tmp/target"
mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates"
: >"$target/var/lib/dpkg/status"
: >"$target/var/lib/dpkg/available"
dpkg_root() {
    # The throw-away root holds no other package: the dependencies are checked above instead.
    dpkg --root="$target" --log=/dev/null --force-not-root --force-depends "$@"
}
dpkg_root -i "$deb" >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log" >&2; fail "dpkg could not install the package"; }
[[ $(dpkg_root -s vistela 2>/dev/null | sed -n 's/^Status: //p') == "install ok installed" ]] ||
    fail "dpkg does not list vistela as installed"
for file in "${expected[@]}"; do
    [[ -f $target/$file ]] || fail "dpkg did not install $file"
done
ok "dpkg installs the package"

dpkg_root --purge vistela >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log" >&2; fail "dpkg could not remove the package"; }
left=$(find "$target" -mindepth 1 -path "$target/var" -prune -o -printf '%P\n')
[[ -z $left ]] || fail "removing the package left: $(tr '\n' ' ' <<<"$left")"
if dpkg_root -l vistela 2>/dev/null | grep '^[a-z][a-z] ' | grep -qv '^[up]n '; then
    fail "dpkg still knows vistela after removing it"
fi
ok "dpkg removes the package and leaves nothing behind"

# ---- the installed program, with no site server: the site comes from the installed files
[[ -z $(ss -Hltn 2>/dev/null) ]] || fail "something listens on this test's network: $(ss -Hltn)"
e2e_start_x
e2e_start_tray
# The build folder's own copy of the site, which a copy may fall back on, is hidden from this
# test (its namespace of mounts is its own): what shows comes from the installed files.
mount -t tmpfs -o ro tmpfs "$offline/share/vistela/site" || fail "cannot hide the build's site"
e2e_start_app "$root/usr/bin/Vistela"
e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked

# The upper pane shows the vendor page (its header's and its body's colours), the lower one an
# advertising page (not the engine's blank or error page: colours, mostly not white).
vendor_and_ad_painted() {
    local id x y w h pub_top upper lower
    main_window_shown || return 1
    read -r id x y w h _ <<<"$E2E_FOUND"
    pub_top=$((PUB_TOP * DPI / 1440))
    upper=$(region_colours "$x" "$y" "$w" "$pub_top") || { echo "upper pane: $upper" && return 1; }
    { grep -q '^0f5c6e ' <<<"$upper" && grep -q '^f4f8f9 ' <<<"$upper"; } ||
        { echo "upper pane without the vendor page's colours: $upper" && return 1; }
    lower=$(region_colours "$x" $((y + pub_top)) "$w" $((h - pub_top))) ||
        { echo "lower pane: $lower" && return 1; }
    [[ $(sed -n 2p <<<"$lower") != ffffff* ]] ||
        { echo "lower pane mostly white: $lower" && return 1; }
}
e2e_await "$START_LIMIT" "the vendor page and an advertising page, read from the installed site" \
    vendor_and_ad_painted
ok "the installed program shows the vendor page and an advertising page without a server"

echo "PASS: the Debian package carries the install layout and the maker's site, is lintian-clean, installs and removes cleanly, and works with no server"
