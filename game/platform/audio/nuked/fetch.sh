#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# fetch.sh OUT - puts the Nuked OPL3 core of Debian's source package of AdPlug
# into OUT/src (nukedopl.c, nukedopl.h) and OUT/include/adplug/nukedopl.h, for
# building it for another target. Uses a private deb-src list in OUT/apt, so
# the machine's own apt set-up is neither needed nor touched.
set -eu
out="$1"
apt_dir="$out/apt"
mkdir -p "$apt_dir/lists/partial" "$out/src" "$out/include/adplug"
cat >"$apt_dir/debsrc.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_opts="-q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$apt_dir -o Dir::State::Lists=$apt_dir/lists"
cd "$apt_dir"
if ! ls adplug_*.orig.tar.* >/dev/null 2>&1; then
  # shellcheck disable=SC2086
  apt-get $apt_opts update >/dev/null
  # shellcheck disable=SC2086
  apt-get $apt_opts source --download-only adplug >/dev/null 2>&1
fi
tarball="$(ls adplug_*.orig.tar.* | head -n 1)"
tar -xf "$tarball" --wildcards --strip-components=2 -C "$out/src" '*/src/nukedopl.c' '*/src/nukedopl.h'
cp "$out/src/nukedopl.h" "$out/include/adplug/nukedopl.h"
