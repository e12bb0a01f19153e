#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# update_check.sh GOLDEN_TESTS SCREENS - golden-update's run on a copy of the
# golden screens: every file whose pixels the game still draws is left as it
# is, byte for byte, and only a file whose pixels differ is rewritten, so that
# a second run leaves that one as it is too.
set -uo pipefail
golden_tests="$1"
screens="$2"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-golden.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# update FILTER: the golden-update run on the copy, its lines kept in $scratch/out.
update() {
  VANTREL_GOLDEN_UPDATE=1 VANTREL_GOLDEN_DIR="$scratch/screens" "$golden_tests" --gtest_filter="$1" \
    >"$scratch/out" 2>&1 || { cat "$scratch/out" >&2; fail "the update run failed"; }
}

mkdir "$scratch/screens"
cp "$screens"/*.png "$scratch/screens/"
# The title's file now holds another screen's pixels.
cp "$screens/beam.png" "$scratch/screens/title.png"

update 'Screens/*'
kept=0
for f in "$screens"/*.png; do
  name="$(basename "$f")"
  [ "$name" = title.png ] && continue
  cmp -s "$f" "$scratch/screens/$name" || fail "$name was rewritten, its pixels unchanged"
  grep -q "^unchanged .*/$name\$" "$scratch/out" || fail "no line 'unchanged ... $name'"
  kept=$((kept + 1))
done
[ "$kept" -gt 0 ] || fail "no golden screens in $screens"
grep -q '^wrote .*/title.png$' "$scratch/out" || fail "no line 'wrote ... title.png'"
! cmp -s "$screens/beam.png" "$scratch/screens/title.png" || fail "title.png was not rewritten"
echo "ok: $kept files left as they were, title.png rewritten"

cp "$scratch/screens/title.png" "$scratch/title.first"
update 'Screens/*title'
cmp -s "$scratch/title.first" "$scratch/screens/title.png" || fail "title.png rewritten again with its pixels unchanged"
grep -q '^unchanged .*/title.png$' "$scratch/out" || fail "no line 'unchanged ... title.png' on the second run"
echo "ok: the rewritten title.png is left as it is by a second run"
