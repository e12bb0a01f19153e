#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# fetch.sh OUT [DOWNLOADS] - puts the Nuked OPL3 core of Debian's source
# package of AdPlug (nukedopl.c, nukedopl.h) into OUT. The package is
# downloaded once into DOWNLOADS (default OUT/apt), which several build
# trees may share, with a private deb-src list there, so the machine's own
# apt set-up is neither needed nor touched.
set -eu
out="$1"
apt_dir="${2:-$out/apt}"
mkdir -p "$apt_dir/lists/partial" "$out"
cd "$apt_dir"
if ! ls adplug_*.orig.tar.* >/dev/null 2>&1; then
  cat >debsrc.sources <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_opts="-q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$apt_dir -o Dir::State::Lists=$apt_dir/lists"
  # shellcheck disable=SC2086
  apt-get $apt_opts update >/dev/null
  # Into a scratch folder first, so that a build tree running this at the
  # same time never sees half a tarball.
  scratch="$(mktemp -d "$apt_dir/get.XXXXXX")"
  # shellcheck disable=SC2086
  (cd "$scratch" && apt-get $apt_opts source --download-only adplug >/dev/null 2>&1)
  mv "$scratch"/adplug_*.orig.tar.* . 2>/dev/null || true
  rm -rf "$scratch"
fi
tarball="$(ls adplug_*.orig.tar.* | head -n 1)"
tar -xmf "$tarball" --wildcards --strip-components=2 -C "$out" '*/src/nukedopl.c' '*/src/nukedopl.h'
