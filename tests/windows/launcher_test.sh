#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# launcher_test.sh PROGRAMS - Pomrell.exe under wine with a stand-in Vantrel.exe
# that leaves a start-*.txt file per start: one start per run, none and no
# message without Vantrel.exe, exit code 0 every time, and the form's window
# made at its stored place and size with its caption.
# PROGRAMS holds Pomrell.exe and the stand-in, standin_vantrel.exe.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
source "$here/wine_lib.sh"
programs="$(cd "$1" && pwd)"
wine_begin

# A fresh folder holding Pomrell.exe, and the stand-in as Vantrel.exe when $1 is "with".
make_folder() {
  local dir="$E2E_TMP/$2"
  mkdir -p "$dir"
  cp "$programs/Pomrell.exe" "$dir/"
  [ "$1" = with ] && cp "$programs/standin_vantrel.exe" "$dir/Vantrel.exe"
  echo "$dir"
}

# Runs Pomrell.exe N times in folder DIR, one after the other; checks each
# exit code and that nothing was printed.
launch() {
  local dir="$1" n="$2" i rc
  for ((i = 1; i <= n; i++)); do
    (cd "$dir" && timeout 60 "${WINE[@]}" Pomrell.exe >"$dir/out.$i" 2>&1)
    rc=$?
    e2e_expect "$(basename "$dir"): run $i exit code" "$rc" 0
    e2e_expect "$(basename "$dir"): run $i prints nothing" "$(cat "$dir/out.$i")" ""
  done
  wine_settle
}

starts() { find "$1" -maxdepth 1 -name 'start-*.txt' | wc -l; }

dir="$(make_folder with once)"
launch "$dir" 1
e2e_expect "once: starts" "$(starts "$dir")" 1
e2e_expect "once: arguments given" "$(cat "$dir"/start-*.txt)" ""

dir="$(make_folder with twice)"
launch "$dir" 2
e2e_expect "twice: starts" "$(starts "$dir")" 2

dir="$(make_folder without missing)"
launch "$dir" 1
e2e_expect "missing: files left" "$(find "$dir" -maxdepth 1 -name 'start-*' | wc -l)" 0

# The form's window, as wine's window trace records its creation and showing.
dir="$(make_folder with form)"
(cd "$dir" && WINEDEBUG=trace+win timeout 60 "${WINE[@]}" Pomrell.exe >/dev/null 2>"$dir/trace")
e2e_expect "form: exit code" "$?" 0
wine_settle
created="$(grep -c 'WIN_CreateWindowEx "Form1" L"TForm1" ex=00000000 style=00cf0000 323,240 112x27' "$dir/trace")"
e2e_expect "form: made at (323, 240), 112 x 27, caption Form1" "$created" 1
hwnd="$(sed -n 's/.*NtUserCreateWindowEx hwnd \(0x[0-9a-f]*\) cs 323,240 112x27.*/\1/p' "$dir/trace" | head -n 1)"
e2e_expect "form: shown normally" "$(grep -c "show_window hwnd=$hwnd, cmd=1," "$dir/trace")" 1
e2e_expect "form: game started" "$(starts "$dir")" 1
echo "launcher tests passed"
