#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# spdx_check.sh ROOT - every tracked source of the project (C and C++,
# CMake, shell, Python, the scripts) names its licence in an SPDX line among
# its first three lines. Names each file that does not.
set -uo pipefail
cd "$1" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "SKIP: not a git work tree"; exit 77; }
bad=0
while IFS= read -r f; do
  case "$f" in
    *.cpp | *.h | *.c | *.rc.in | *.cmake | CMakeLists.txt | */CMakeLists.txt | *.sh | *.py | script/* | .ci/*) ;;
    *) continue ;;
  esac
  if ! head -n 3 "$f" | grep -q 'SPDX-License-Identifier: GPL-2.0-or-later'; then
    echo "no licence line: $f"
    bad=1
  fi
done < <(git ls-files)
[ "$bad" -eq 0 ] && echo "ok: every source names its licence"
exit "$bad"
