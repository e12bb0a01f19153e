#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# stage.sh [STAGE...] - the suite's stages that differ by Debian release, run
# again on Debian 13 (trixie), and the .deb made here installed and played
# there. In a trixie root under build/ (tests/trixie/root.sh: made once, then
# kept with its packages), a fresh clone of the tree's HEAD runs
# `script/test STAGE...` (default: build unit web windows package; its
# package installing is the deps step), as a new user of Debian 13 would. The
# .deb of this machine's Debian 12 build (build/package, made when missing) is
# then installed in the root with apt and started under Xvfb: its title
# equals the golden title, and Esc ends it with exit code 0. Every mount is
# taken back, whatever fails. Needs root; on a host that is itself Debian 13
# there is nothing to add and it says so.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/trixie/root.sh
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(build unit web windows package)

release="$(. /etc/os-release && echo "${ID:-}:${VERSION_ID:-}")"
if [ "$release" = debian:13 ]; then
  echo "trixie: this machine is Debian 13, where the suite's own stages already run"
  exit 0
fi
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=NODE_EXTRA_CA_CERTS "$0" "$@"

# The Debian 12 .deb to install there.
version="$(sed -n 's/^project(Vantrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
deb="build/package/vantrel_${version}_amd64.deb"
if [ ! -f "$deb" ]; then
  echo "trixie: making $deb"
  cmake --preset default >/dev/null && cmake --build --preset default -j"$(nproc)" && cpack --preset deb >/dev/null
fi

start=$SECONDS
trixie_make
trixie_mount
echo "trixie: root ready in $((SECONDS - start)) s"

# A fresh clone of what is committed; what the last run downloaded at build
# time (the chip's source) is kept.
src="$TRIXIE_ROOT/src/vantrel"
kept="$TRIXIE_ROOT/src/downloads"
[ -d "$src/build/downloads" ] && { rm -rf "$kept"; mv "$src/build/downloads" "$kept"; }
rm -rf "$src"
mkdir -p "$TRIXIE_ROOT/src"
git clone -q --no-hardlinks . "$src"
[ -d "$kept" ] && { mkdir -p "$src/build"; mv "$kept" "$src/build/downloads"; }

rc=0
start=$SECONDS
trixie_run bash -c 'cd /src/vantrel && script/test "$@"' test "${stages[@]}" || rc=1
echo "trixie: script/test ${stages[*]} in $((SECONDS - start)) s"

start=$SECONDS
cp "$deb" "$TRIXIE_ROOT/tmp/"
if trixie_run env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" >"$TRIXIE_ROOT/tmp/install.log" 2>&1; then
  trixie_run bash /src/vantrel/tests/e2e/golden_title.sh /usr/games/vantrel /src/vantrel/build/trixie-deb || rc=1
  trixie_run env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q vantrel >/dev/null 2>&1 || true
else
  tail -n 20 "$TRIXIE_ROOT/tmp/install.log"
  echo "FAIL: $deb does not install on Debian 13"
  rc=1
fi
echo "trixie: the Debian 12 .deb installed and played in $((SECONDS - start)) s"
exit "$rc"
