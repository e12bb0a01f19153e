# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# pulse.sh - a private PulseAudio for the browser's sound, sourced after
# tests/e2e/lib.sh. web_start_pulse skips (77) without the programs the
# browser's sound cases need, makes E2E_TMP, cleans up on exit, and
# starts the server (e2e_start_pulse) at the sink's 48 kHz, as a desktop's
# PipeWire runs: Chromium plays at the server's default rate, which is
# PulseAudio's 44.1 kHz otherwise, and the two rate conversions on the way
# blur the shot's high tones. PulseAudio run as root reads its settings from
# HOME, which is made a folder of E2E_TMP.
web_start_pulse() {
  e2e_need pulseaudio pactl parec python3 node
  E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-web.XXXXXX")"
  trap e2e_cleanup EXIT
  mkdir -p "$E2E_TMP/home/.config/pulse"
  printf 'default-sample-rate = 48000\nalternate-sample-rate = 48000\n' >"$E2E_TMP/home/.config/pulse/daemon.conf"
  export HOME="$E2E_TMP/home"
  e2e_start_pulse || e2e_fail "PulseAudio did not start: $(tail -n 5 "$E2E_TMP/pulse.log")"
}
