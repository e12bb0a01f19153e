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
out="$(cd "$out" && pwd)"
apt_dir="$(cd "$apt_dir" && pwd)"
cd "$apt_dir"
# One build tree at a time downloads; the others wait and then find the tarball.
exec 9>"$apt_dir/lock"
flock 9
if ! ls adplug_*.orig.tar.* >/dev/null 2>&1; then
  cat >debsrc.sources <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_private() {
    apt-get -q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir" \
      -o "Dir::State::Lists=$apt_dir/lists" "$@"
  }
  apt_private update >update.log 2>&1 || true
  # Into a scratch folder first, so that an interrupted download leaves no
  # half tarball behind.
  scratch="$(mktemp -d "$apt_dir/get.XXXXXX")"
  (cd "$scratch" && apt_private source --download-only adplug >>"$apt_dir/update.log" 2>&1) || true
  mv "$scratch"/adplug_*.orig.tar.* . 2>/dev/null || true
  rm -rf "$scratch"
  if ! ls adplug_*.orig.tar.* >/dev/null 2>&1; then
    cat update.log >&2
    echo "fetch.sh: could not download Debian's adplug source package from deb.debian.org" >&2
    exit 1
  fi
fi
tarball="$(ls adplug_*.orig.tar.* | head -n 1)"
tar -xmf "$tarball" --wildcards --strip-components=2 -C "$out" '*/src/nukedopl.c' '*/src/nukedopl.h'
