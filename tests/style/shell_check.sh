#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# shell_check.sh ROOT - every tracked shell script of the project (*.sh, the
# scripts in script/ and .ci/) passes shellcheck with the root's .shellcheckrc,
# every finding counted, notes too. First it makes sure that shellcheck still
# bites: a planted `rm -rf $d/*` must fail it.
set -uo pipefail
cd "$1" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "SKIP: not a git work tree"; exit 77; }
command -v shellcheck >/dev/null || { echo "SKIP: shellcheck is missing"; exit 77; }
# shellcheck disable=SC2016  # the planted fault is the text itself
if printf '#!/bin/sh\nd="$1"\nrm -rf $d/*\n' | shellcheck - >/dev/null 2>&1; then
  echo "shellcheck passed a planted rm -rf \$d/*"
  exit 1
fi
scripts=()
while IFS= read -r f; do
  case "$f" in
    *.sh | .ci/*) scripts+=("$f") ;;
    script/*) head -n 1 "$f" | grep -q '^#!.*\(ba\)\?sh' && scripts+=("$f") ;;
  esac
done < <(git ls-files)
if shellcheck -x "${scripts[@]}"; then
  echo "ok: ${#scripts[@]} shell scripts pass shellcheck"
  exit 0
fi
exit 1
