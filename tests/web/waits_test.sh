#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# waits_test.sh - web/waits.py follows a small module's calls back from its
# wait (waits_fixture.wat, assembled by Binaryen's wasm-as): the functions it
# lists are exactly those that call the wait, directly or through a
# call_indirect of a waiting table function's signature.
# Usage: waits_test.sh WAITS_PY
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
command -v wasm-as >/dev/null || { echo "SKIP: no wasm-as (binaryen)"; exit 77; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
wasm-as -g "$here/waits_fixture.wat" -o "$tmp/fixture.wasm" || { echo "FAIL: wasm-as"; exit 1; }
python3 "$1" list "$tmp/fixture.wasm" "$tmp/list" wait || { echo "FAIL: waits.py list"; exit 1; }
want="calls_none calls_the_caller in_table_waits waits"
got="$(tr '\n' ' ' <"$tmp/list" | sed 's/ $//')"
[ "$got" = "$want" ] || { echo "FAIL: listed '$got', not '$want'"; exit 1; }
echo "ok: $got"
