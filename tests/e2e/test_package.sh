#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the Debian package. Builds it with CPack from the build folder, checks what it
# carries (executable, sample icons, desktop entry, icon theme, AppStream metainfo, manual
# page, Debian notes), that its dependencies are met on this system, that lintian finds no
# error in it, and that dpkg installs it into a throw-away root and removes it without a trace.
#
# usage: test_package.sh <build-folder>
# Needs cpack, dpkg, dpkg-deb, desktop-file-validate, appstreamcli and lintian.
set -euo pipefail

if [[ $# -ne 1 || ! -f $1/CPackConfig.cmake ]]; then
    echo "usage: $0 <build-folder holding CPackConfig.cmake>" >&2
    exit 2
fi
build=$(cd "$1" && pwd)

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}
ok() { printf '[package] ok: %s\n' "$*" >&2; }

for tool in cpack dpkg dpkg-deb desktop-file-validate appstreamcli lintian ldd; do
    command -v "$tool" >/dev/null || fail "missing tool: $tool"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vistela-package.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# ---- the package
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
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
dpkg-deb -x "$deb" "$tmp/root"
root="$tmp/root"
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) \
    >"$tmp/files.diff" || { cat "$tmp/files.diff" >&2; fail "the package carries other files (< expected, > found)"; }
[[ -x $root/usr/bin/Vistela ]] || fail "usr/bin/Vistela is not executable"
ok "the package carries the ${#expected[@]} files of the install layout"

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
    man --warnings -E UTF-8 -l "$root/usr/share/man/man1/Vistela.1.gz" >"$tmp/man.txt" 2>"$tmp/man.log"
    [[ ! -s $tmp/man.log ]] || { cat "$tmp/man.log" >&2; fail "man warns about the manual page"; }
    grep -q 'Param.ini' "$tmp/man.txt" || fail "the manual page says nothing of Param.ini"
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
lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 ||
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

echo "PASS: the Debian package carries the install layout, is lintian-clean, installs and removes cleanly"
