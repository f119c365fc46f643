# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# source_files PATTERN...: the project's files whose names match one of the globs, one a line,
# from the top folder. In a git checkout: the tracked files and the new ones git does not
# ignore; elsewhere (an unpacked source archive): every matching file outside the build
# folders and the hidden ones. Sourced by format.sh and check_shell.sh.
source_files() {
    local top
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    if [[ $(git -C "$top" rev-parse --show-toplevel 2>/dev/null) == "$top" ]]; then
        local file
        git -C "$top" ls-files --cached --others --exclude-standard -- "$@" |
            while read -r file; do
                # a file deleted but not yet committed is still in the index
                [[ -f $top/$file ]] && echo "$file"
            done | sort -u
    else
        local names=() pattern
        for pattern in "$@"; do names+=(-o -name "$pattern"); done
        (cd "$top" && find . \( -path './build*' -o -path './.*' \) -prune -o \
            -type f \( "${names[@]:1}" \) -print | sed 's|^\./||' | sort)
    fi
}
