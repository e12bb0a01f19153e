#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# js_check.sh ROOT [CMAKE] - the page's JavaScript passes TypeScript's check
# (tsc --checkJs, the version tests/web/package.json pins): page.js, the game's
# JS libraries and vantrel-audio.js with the kinds of input event that the
# build writes (event_kind.cmake) against web/tsconfig.json, the service
# worker against web/tsconfig.sw.json. First it makes sure that the check
# still bites: a copy of page.js that calls a name defined nowhere must fail it.
set -uo pipefail
root="$(cd "$1" && pwd)" || exit 1
cmake="${2:-cmake}"
tsc="$root/tests/web/node_modules/.bin/tsc"
command -v node >/dev/null || { echo "SKIP: node is missing"; exit 77; }
[ -x "$tsc" ] || { echo "SKIP: no typescript in tests/web/node_modules (script/deps test installs it)"; exit 77; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$cmake" -DHEADER="$root/game/platform/backends/web/event_kind.h" -DOUT="$tmp/event_kind.js" \
  -P "$root/game/platform/backends/web/event_kind.cmake" || exit 1
# tsconfig NAME FILES...: a config of the page's check with FILES added.
tsconfig() {
  local name="$1" list="" f
  shift
  for f in "$@"; do list="$list${list:+, }\"$f\""; done
  printf '{"extends": "%s/web/tsconfig.json", "files": [%s]}\n' "$root" "$list" >"$tmp/$name.json"
}

mkdir "$tmp/planted"
{ cat "$root/web/page.js"; echo 'vantrelNoSuchName();'; } >"$tmp/planted/page.js"
tsconfig planted "$tmp/event_kind.js" "$tmp/planted/page.js"
if out="$("$tsc" -p "$tmp/planted.json")" || ! grep -q "TS2304: Cannot find name 'vantrelNoSuchName'" <<<"$out"; then
  echo "tsc passed a planted call of an undefined name:"
  echo "$out"
  exit 1
fi

tsconfig page "$tmp/event_kind.js"
bad=0
"$tsc" -p "$tmp/page.json" || bad=1
"$tsc" -p "$root/web/tsconfig.sw.json" || bad=1
[ "$bad" -eq 0 ] && echo "ok: the page's JavaScript passes tsc --checkJs"
exit "$bad"
