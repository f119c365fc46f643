#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Formats the C++ sources as .clang-format says, with the clang-format the project pins: 14,
# Debian 12's (another version lays some constructs out differently, and files would change
# back and forth). With --check, changes nothing: names each file that differs and fails
# (the ctest test "format" runs it so). CLANG_FORMAT names the program (default clang-format-14).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR
source tools/source_files.sh

clang_format=${CLANG_FORMAT:-clang-format-14}
if ! version=$("$clang_format" --version 2>/dev/null); then
    echo "$clang_format not found: install clang-format-14 (tools/debian-packages-tests.txt)"
    exit 77
fi
if [[ $version != *"version 14."* ]]; then
    echo "$clang_format is not clang-format 14 ($version): its layout would differ"
    exit 77
fi

mapfile -t files < <(source_files '*.cpp' '*.h')
if [[ ${1:-} != --check ]]; then
    "$clang_format" -i "${files[@]}"
    echo "formatted ${#files[@]} files"
    exit 0
fi
mapfile -t unformatted < <("$clang_format" --dry-run "${files[@]}" 2>&1 |
    sed -nE 's/^(.*):[0-9]+:[0-9]+: (warning|error): code should be clang-formatted.*/\1/p' |
    sort -u)
# Anything else clang-format says (a file it cannot read) fails the check too.
"$clang_format" --dry-run --Werror "${files[@]}" >/dev/null 2>&1 && status=0 || status=$?
if ((${#unformatted[@]} > 0 || status != 0)); then
    echo "Not formatted (run ./tools/format.sh, or $clang_format -i FILE):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "format: ${#files[@]} files formatted as .clang-format says"
