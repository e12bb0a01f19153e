#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# fetch.sh OUT [DOWNLOADS] - puts the Nuked OPL3 core of Debian's source
# package of AdPlug (nukedopl.c, nukedopl.h) into OUT, each file checked
# against the SHA-256 pinned below. The package comes from the machine's own
# Debian archive: deb-src entries made from its apt sources for the running
# release, kept in DOWNLOADS (default OUT/apt) with apt state of their own, so
# that the machine's apt set-up is neither changed nor needed beyond its
# sources. Several build trees may share DOWNLOADS; the tarball is fetched once.
set -eu

# The pinned core: AdPlug 2.3.3's original tarball (Debian 12's and 13's
# source package adplug 2.3.3+dfsg-2). A different core would change the
# game's sound, so any other content stops the build.
upstream=2.3.3+dfsg
nukedopl_c=5072efa948253c3592f32d6fbcc3b3485abd10b180e5fe45bbf36a08cb92b2d9
nukedopl_h=1212c2d33c822f7eef9592cf77283bb86081bc3529bc40efc0783484da65c1d1

out="$1"
apt_dir="${2:-$out/apt}"
mkdir -p "$apt_dir/lists/partial" "$out"
out="$(cd "$out" && pwd)"
apt_dir="$(cd "$apt_dir" && pwd)"
cd "$apt_dir"
tarball="adplug_$upstream.orig.tar.xz"

# The machine's sources for suite `rel` as deb-src entries: each enabled
# deb822 stanza of that suite with its Types and Suites replaced (its URIs,
# components and keys kept), and each one-line "deb" of that suite as
# "deb-src".
sources_for() {
  rel="$1"
  cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v rel="$rel" '
    function flush() {
      if (n && deb && suite && !off) { for (i = 1; i <= n; ++i) print line[i]; print "" }
      n = deb = suite = off = 0
    }
    /^[[:space:]]*$/ { flush(); next }
    /^Types:/ { deb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/); line[++n] = "Types: deb-src"; next }
    /^Suites:/ { suite = (" " $0 " " ~ "[[:space:]]" rel "[[:space:]]"); line[++n] = "Suites: " rel; next }
    /^Enabled:[[:space:]]*[Nn]o/ { off = 1 }
    { line[++n] = $0 }
    END { flush() }' >machine.sources
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk -v rel="$rel" '$1 == "deb" { for (i = 2; i <= NF; ++i) if ($i == rel) { $1 = "deb-src"; print; break } }' >machine.list
  [ -s machine.sources ] || [ -s machine.list ]
}

# The machine's sources for the running release. Testing and unstable name
# the coming release in /etc/os-release (forky) while their sources may name
# the suite (testing, sid, unstable): those are tried after the codename.
machine_sources() {
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [ -n "$codename" ] || { echo "fetch.sh: /etc/os-release names no release" >&2; return 1; }
  for rel in "$codename" testing sid unstable; do
    sources_for "$rel" && return 0
  done
  echo "fetch.sh: the machine's apt sources name no archive for Debian $codename" >&2
  return 1
}

apt_private() {
  apt-get -q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir" \
    -o "Dir::State::Lists=$apt_dir/lists" "$@"
}

# One build tree at a time downloads; the others wait and then find the tarball.
exec 9>"$apt_dir/lock"
flock 9
if [ ! -f "$tarball" ]; then
  rm -f ./*.sources ./*.list
  machine_sources
  apt_private update >update.log 2>&1 || true
  # Into a scratch folder first, so that an interrupted download leaves no
  # half tarball behind.
  scratch="$(mktemp -d "$apt_dir/get.XXXXXX")"
  (cd "$scratch" && apt_private source --download-only adplug >>"$apt_dir/update.log" 2>&1) || true
  mv "$scratch/$tarball" . 2>/dev/null || true
  rm -rf "$scratch"
  if [ ! -f "$tarball" ]; then
    cat update.log >&2
    echo "fetch.sh: no $tarball in the machine's Debian archive (adplug's source package)" >&2
    exit 1
  fi
fi
tar -xmf "$tarball" --wildcards --strip-components=2 -C "$out" '*/src/nukedopl.c' '*/src/nukedopl.h'
for f in nukedopl.c nukedopl.h; do
  case "$f" in nukedopl.c) want="$nukedopl_c" ;; *) want="$nukedopl_h" ;; esac
  got="$(sha256sum "$out/$f" | cut -d ' ' -f 1)"
  if [ "$got" != "$want" ]; then
    rm -f "$out/nukedopl.c" "$out/nukedopl.h"
    echo "fetch.sh: $f of $tarball has SHA-256 $got, not the pinned $want" >&2
    exit 1
  fi
done
