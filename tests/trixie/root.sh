# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# tests/trixie/root.sh - shell helpers for a Debian 13 (trixie) root under
# build/: made once with debootstrap from the machine's own Debian mirror and
# kept, so that its packages need not be fetched again; the host's /proc,
# /sys and CA certificates lent to it while it is in use, but never its /dev;
# every mount taken back on exit. Needs root. Source it from a bash script.
#
#   TRIXIE_ROOT            the root's folder (default build/trixie/root)
#   TRIXIE_SUITE           the Debian suite it is made of (default trixie)
#   trixie_make            makes the root where it is missing or half made,
#                          never over a root that still has mounts
#   trixie_mount           lends the root /proc, /sys, the name server and the
#                          CA bundle, gives it a /dev and a /tmp of its own,
#                          holding the root's lock; trixie_unmount on exit
#   trixie_unmount         unmounts everything mounted under the root, deepest first
#   trixie_run CMD...      runs CMD in the root, as root, with a clean environment

: "${TRIXIE_ROOT:=build/trixie/root}"
: "${TRIXIE_SUITE:=trixie}"

# The URI of the machine's own Debian archive: the first deb source, in the
# deb822 or the one-line form, whose suites are the release's own (not its
# security updates). deb.debian.org where the machine names none.
trixie_mirror() {
  local uri
  uri="$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk 'BEGIN { RS = ""; FS = "\n" }
         /(^|\n)Types:[^\n]*\<deb\>/ && !/(^|\n)Suites:[^\n]*-security/ && !/(^|\n)Enabled: *no/ {
           for (i = 1; i <= NF; ++i) if ($i ~ /^URIs:/) { sub(/^URIs: */, "", $i); split($i, u, " "); print u[1]; exit }
         }')"
  [ -n "$uri" ] || uri="$(grep -h -E '^deb[[:space:]]' /etc/apt/sources.list 2>/dev/null | grep -v -- '-security' |
    sed -E 's/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+).*/\2/' | head -n 1)"
  echo "${uri:-http://deb.debian.org/debian}"
}

trixie_make() {
  [ -f "$TRIXIE_ROOT/.vantrel-ready" ] && return 0
  command -v debootstrap >/dev/null || { echo "trixie: debootstrap is missing (script/deps test)"; return 1; }
  local mirror root
  mirror="$(trixie_mirror)"
  root="$(realpath -m "$TRIXIE_ROOT")"
  if awk -v r="$root" '$5 == r || index($5, r "/") == 1 { f = 1 } END { exit !f }' /proc/self/mountinfo; then
    echo "$TRIXIE_SUITE: $root still has mounts; not removing it"
    return 1
  fi
  echo "$TRIXIE_SUITE: making $TRIXIE_ROOT from $mirror"
  rm -rf "$TRIXIE_ROOT"
  mkdir -p "$(dirname "$TRIXIE_ROOT")"
  debootstrap --variant=minbase --include=git,ca-certificates "$TRIXIE_SUITE" "$TRIXIE_ROOT" "$mirror" \
    >"$TRIXIE_ROOT.log" 2>&1 || { tail -n 20 "$TRIXIE_ROOT.log"; return 1; }
  # Downloaded packages stay in the root's cache for the next time it is made
  # up to date.
  touch "$TRIXIE_ROOT/.vantrel-ready"
}

trixie_unmount() {
  local root mounts m
  root="$(cd "$TRIXIE_ROOT" 2>/dev/null && pwd)" || return 0
  # Field 5 of mountinfo is the mount point; the longest paths first.
  mounts="$(awk -v r="$root" '$5 == r || index($5, r "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r)"
  for m in $mounts; do
    umount "$m" 2>/dev/null || umount -l "$m"
  done
}

trixie_mount() {
  local root
  root="$(cd "$TRIXIE_ROOT" && pwd)"
  # One user of the root at a time; what an interrupted run left mounted is
  # taken back first. A signal ends the script through its exit trap.
  exec 8>"$root.lock"
  flock 8
  trixie_unmount
  trap trixie_unmount EXIT
  trap 'exit 130' INT TERM HUP
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --make-rslave "$root/sys"
  # A /dev of the root's own, with copies of the few device nodes that
  # programs open, never the host's /dev: a removal of the build folder while
  # the root is mounted (or after a run killed before it could unmount) then
  # deletes nothing of the host's.
  mount -t tmpfs -o mode=0755,nosuid dev "$root/dev"
  cp -a /dev/null /dev/zero /dev/full /dev/random /dev/urandom /dev/tty "$root/dev/"
  mkdir -p "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
  ln -s pts/ptmx "$root/dev/ptmx"
  ln -s /proc/self/fd "$root/dev/fd"
  ln -s /proc/self/fd/0 "$root/dev/stdin"
  ln -s /proc/self/fd/1 "$root/dev/stdout"
  ln -s /proc/self/fd/2 "$root/dev/stderr"
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
  mount -t tmpfs -o mode=1777 tmp "$root/tmp"
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  # The host's CA bundle, as its environment names it, so that npm and git
  # reach what the host reaches.
  local ca="${NODE_EXTRA_CA_CERTS:-/etc/ssl/certs/ca-certificates.crt}"
  [ -f "$ca" ] && cp "$ca" "$root/etc/ssl/certs/host-ca.crt"
}

trixie_run() {
  local ca_env=()
  [ -f "$TRIXIE_ROOT/etc/ssl/certs/host-ca.crt" ] &&
    ca_env=(NODE_EXTRA_CA_CERTS=/etc/ssl/certs/host-ca.crt GIT_SSL_CAINFO=/etc/ssl/certs/host-ca.crt)
  chroot "$TRIXIE_ROOT" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "${ca_env[@]}" "$@"
}
