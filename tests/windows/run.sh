#!/usr/bin/env bash
# run.sh - builds the Windows programs with the `windows` preset (mingw-w64)
# and runs their tests under wine and Xvfb: the launcher with a stand-in game,
# then the launcher and the real game end to end. Exits non-zero on a failure.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cd "$root"
script/deps test

echo "-- building the windows preset"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)" --target pomrell vantrel

# The programs under test, with the two small test helpers beside them.
programs="$root/build/windows/test-programs"
mkdir -p "$programs"
cp build/windows/launcher/Pomrell.exe build/windows/game/Vantrel.exe "$programs/"
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -static -mwindows \
  "$here/standin_vantrel.c" -o "$programs/standin_vantrel.exe"
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -static \
  "$here/exit_code_of.c" -o "$programs/exit_code_of.exe"

# Like the other end-to-end runs, each leans on its own X server, window
# manager and wine prefix: one that fails is run once more, in a new prefix.
passed=0 failed=0
for t in launcher_test game_test; do
  echo "-- $t"
  if "$here/$t.sh" "$programs"; then
    passed=$((passed + 1))
  elif echo "-- $t failed; once more" && "$here/$t.sh" "$programs"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "-- $t FAILED"
  fi
done
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
