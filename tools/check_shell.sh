#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs shellcheck over the project's shell scripts (tools/, tests/, bench/, .ci/run), with the
# settings of .shellcheckrc; fails on any note. A note that is wrong for a line is disabled on
# that line, with the reason beside it. The ctest test "shellcheck" runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR
source tools/source_files.sh

if ! command -v shellcheck >/dev/null; then
    echo "shellcheck not found: install it (tools/debian-packages-tests.txt)"
    exit 77
fi
mapfile -t scripts < <(source_files '*.sh')
[[ -f .ci/run ]] && scripts+=(.ci/run)
shellcheck "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts without a note"
