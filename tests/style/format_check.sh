#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# format_check.sh ROOT - every C and C++ source of the project, and its
# JavaScript (the page's, the game's JS libraries, the tests' scripts, with
# the page's TypeScript declarations), follows the root's .clang-format, with
# the clang-format that the Debian release carries (14 on Debian 12, 19 on
# Debian 13: the tree reads the same to both). Names each file that does not;
# `clang-format -i FILE` puts one right (for a .cjs file, `clang-format
# --assume-filename=FILE.js <FILE`). The npm packages of the browser cases
# (tests/web/node_modules) are not the project's.
set -uo pipefail
root="$1"
tool="$(command -v clang-format || true)"
[ -n "$tool" ] || { echo "SKIP: clang-format is missing"; exit 77; }
cd "$root" || exit 1
bad=0
while IFS= read -r -d '' f; do
  # clang-format takes .cjs for C++: such a file is read as JavaScript.
  case "$f" in
    *.cjs) set -- --assume-filename="${f%.cjs}.js" ;;
    *) set -- "$f" ;;
  esac
  if ! "$tool" --dry-run --Werror "$@" <"$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    bad=1
  fi
done < <(find game launcher tests bench fuzz web -name node_modules -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o \
  -name '*.c' -o -name '*.js' -o -name '*.mjs' -o -name '*.cjs' -o -name '*.ts' \) -print0 | sort -z)
[ "$bad" -eq 0 ] && echo "ok: every source is formatted"
exit "$bad"
