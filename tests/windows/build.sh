#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# build.sh PROGRAMS - builds the Windows programs with the `windows` preset
# (mingw-w64) and puts them in the folder PROGRAMS with the two small test
# helpers beside them: Pomrell.exe, Vantrel.exe, standin_vantrel.exe,
# exit_code_of.exe, run_without_console.exe and show_lines_probe.exe (on the
# back end's own source for the lines shown to the user), for the cases that
# run them under wine.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
programs="$1"
command -v x86_64-w64-mingw32-gcc >/dev/null || { echo "SKIP: x86_64-w64-mingw32-gcc missing"; exit 77; }

cd "$root"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)" --target pomrell vantrel

mkdir -p "$programs"
cp build/windows/launcher/Pomrell.exe build/windows/game/Vantrel.exe "$programs/"
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -static -mwindows \
  "$here/standin_vantrel.c" -o "$programs/standin_vantrel.exe"
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -static \
  "$here/exit_code_of.c" -o "$programs/exit_code_of.exe"
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -static \
  "$here/run_without_console.c" -o "$programs/run_without_console.exe"
x86_64-w64-mingw32-g++ -std=c++20 -O2 -Wall -Wextra -static -mwindows -I game \
  "$here/show_lines_probe.cpp" game/platform/backends/win32/show_lines.cpp \
  game/platform/backends/core/line_out.cpp -o "$programs/show_lines_probe.exe"
