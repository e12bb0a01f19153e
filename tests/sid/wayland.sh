#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# wayland.sh - the game's Wayland cases against the coming SDL: in a Debian
# unstable root under build/sid (made once with debootstrap from the
# machine's own Debian mirror and kept, mounted the way tests/trixie/root.sh
# mounts its root), where libsdl2-2.0-0 is sdl2-compat over SDL 3, a fresh
# clone of the tree's HEAD is built and runs the e2e_wayland cases
# (tests/e2e/wayland/wayland.sh) and tests/sid/paths.sh, which checks each
# way the game may show itself there. Every mount is taken back, whatever
# fails. Needs root.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ "$(id -u)" -eq 0 ] || exec sudo "$0" "$@"
TRIXIE_ROOT=build/sid/root TRIXIE_SUITE=sid
# shellcheck source=../trixie/root.sh
source tests/trixie/root.sh

trixie_make
trixie_mount
# A mirror that is a dated snapshot serves a Release whose Valid-Until has
# passed; its signature is still checked by the archive's keyring.
if trixie_run apt-get -q update 2>&1 | grep -q 'is expired'; then
  echo 'Acquire::Check-Valid-Until "false";' >"$TRIXIE_ROOT/etc/apt/apt.conf.d/99sid-snapshot"
  trixie_run apt-get -q update >/dev/null
fi
# The build's packages (script/deps build) and the Wayland and X11 cases' tools.
trixie_run env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  cmake g++ make pkg-config libsdl2-dev libpulse-dev hershey-fonts-data debian-archive-keyring xz-utils \
  libstb-dev libwayland-dev wayland-protocols libwayland-bin libxkbcommon-dev libgtest-dev libbenchmark-dev \
  libsdl2-2.0-0 libpulse0 sway grim wtype weston python3 imagemagick xvfb openbox xdotool x11-utils \
  util-linux procps >"$TRIXIE_ROOT/tmp/install.log" 2>&1 || { tail -n 20 "$TRIXIE_ROOT/tmp/install.log"; exit 1; }
trixie_run dpkg-query -W libsdl3-0 libsdl2-2.0-0 sway libwayland-client0 imagemagick-7.q16 2>/dev/null | sed 's/^/sid: /'

src="$TRIXIE_ROOT/src/vantrel"
rm -rf "$src"
mkdir -p "$TRIXIE_ROOT/src"
git clone -q --no-hardlinks . "$src"
# This folder's checks as they are in the tree, committed or not.
mkdir -p "$src/tests/sid"
cp tests/sid/*.sh "$src/tests/sid/"
# The chip's tarball as this machine's build fetched it (its content is
# checked by its pinned hashes): Debian unstable's os-release names the next
# release, which its apt sources (suite "sid") do not.
if [ -f build/downloads/adplug_2.3.3+dfsg.orig.tar.xz ]; then
  mkdir -p "$src/build/downloads"
  cp build/downloads/adplug_2.3.3+dfsg.orig.tar.xz "$src/build/downloads/"
fi
trixie_run bash -c 'cd /src/vantrel && cmake --preset default -B build/sid >/dev/null &&
  cmake --build build/sid -j6 --target vantrel wayland_pointer >/dev/null' || exit 1

rc=0
trixie_run bash -c 'cd /src/vantrel && ctest --test-dir build/sid -R "^e2e_wayland_" --output-on-failure' || rc=1
trixie_run bash /src/vantrel/tests/sid/paths.sh /src/vantrel/build/sid/game/Vantrel || rc=1
exit "$rc"
