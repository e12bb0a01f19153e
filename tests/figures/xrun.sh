#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# xrun.sh - runs a command on a private X server (Xvfb with openbox) with the
# sound as a desktop has it (a PulseAudio null sink) or with no sound device,
# and stops both afterwards. Prints what the command prints.
# Usage: xrun.sh WxH pulse|none COMMAND [ARGS...]
set -uo pipefail
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/faults/lib.sh"
size="$1"
export FAULTS_AUDIO="$2"
shift 2
faults_begin "$size"
"$@"
