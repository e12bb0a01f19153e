#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# package_check.sh - holds the packages in build/package/ (made by
# script/package) to what they must be. The .deb: lintian finds no error; its
# files are exactly the list below, owned by root, folders and the program
# 0755 and the other files 0644, and the same .deb made afresh under umask
# 002 is the same, mode for mode; the desktop entry, the AppStream metadata
# and the manual page pass their validators; each icon is exactly its size;
# `cmake --install` of the same build gives the same tree, byte for byte. The
# zip: exactly its five files; Vantrel.exe carries an icon and a version
# resource; unpacked, Pomrell.exe starts the game under wine. The source
# tarball: the tree of HEAD, as git archive gives it. The web zip: exactly
# the page's files, at its top, with that same tarball, and the icons its web
# app manifest names, each of its size.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$root/tests/e2e/lib.sh"
source "$root/tests/windows/wine_lib.sh"
version="$(sed -n 's/^project(Vantrel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
# The .deb's version names the Debian release it was made on, where that is
# later than 12: as the build set it for CPack.
deb_version="$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_VERSION "\(.*\)")$/\1/p' "$root/build/default/CPackConfig.cmake" 2>/dev/null)"
deb="$root/build/package/vantrel_${deb_version:-$version}_amd64.deb"
zip="$root/build/package/vantrel-${version}-windows.zip"
web_zip="$root/build/package/vantrel-${version}-web.zip"
source_tarball="$root/build/package/vantrel-${version}-source.tar.gz"
if ! [ -f "$deb" ] || ! [ -f "$zip" ] || ! [ -f "$web_zip" ] || ! [ -f "$source_tarball" ]; then
  e2e_fail "no packages of $version in build/package: run script/package"
fi
e2e_need lintian desktop-file-validate appstreamcli man dpkg-deb unzip identify \
  x86_64-w64-mingw32-objdump
wine_begin
id=io.github.vantrel.vantrel

echo "== lintian"
lintian "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$E2E_TMP/lintian.txt"
grep -q '^E:' "$E2E_TMP/lintian.txt" && e2e_fail "lintian reports errors"

# Every file and link of the package, with what a link points at.
expected="$(
  cat <<LIST
usr/bin/vantrel -> ../games/vantrel
usr/games/vantrel
usr/share/applications/$id.desktop
usr/share/doc/vantrel/changelog.gz
usr/share/doc/vantrel/copyright
$(for s in 16 32 48 64 128 256; do echo "usr/share/icons/hicolor/${s}x$s/apps/vantrel.png"; done)
usr/share/man/man6/vantrel.6.gz
usr/share/metainfo/$id.metainfo.xml
LIST
)"
listed="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ *\.\//, ""); print }' | sort)"
e2e_expect "the .deb's files" "$listed" "$(sort <<<"$expected")"

# deb_modes_wrong DEB: each member of DEB, in its data or its control part,
# that is not root's or has a mode other than 0755 (a folder, the program),
# 0644 (a file) or a link's.
deb_modes_wrong() {
  dpkg-deb -c "$1" | awk '
    { want = "-rw-r--r--" }
    $1 ~ /^d/ { want = "drwxr-xr-x" }
    $1 ~ /^l/ { want = "lrwxrwxrwx" }
    $6 == "./usr/games/vantrel" { want = "-rwxr-xr-x" }
    $1 != want || $2 != "root/root" { print $1, $2, $6 }'
  dpkg-deb --ctrl-tarfile "$1" | tar -tv | awk '$1 != "-rw-r--r--" || $2 != "root/root" { print $1, $2, "control:" $6 }'
}
# deb_listing DEB: its members with their modes, owners and sizes, and the
# sums of its files.
deb_listing() {
  dpkg-deb -c "$1" | awk '{ print $1, $2, $3, $6, $7, $8 }'
  dpkg-deb --ctrl-tarfile "$1" | tar -xO ./md5sums
}
e2e_expect "the .deb's members not root's, or not 0755 or 0644" "$(deb_modes_wrong "$deb")" ""
# The install makes every folder it needs: under a umask that leaves them
# group-writable, the .deb must still be the same.
umask_dir="$E2E_TMP/umask002"
(umask 002 && cpack --config "$root/build/default/CPackConfig.cmake" -B "$umask_dir" -G DEB >"$umask_dir.log" 2>&1) ||
  e2e_fail "cpack under umask 002: $(cat "$umask_dir.log")"
umask_deb="$(ls "$umask_dir"/*.deb)"
e2e_expect "the .deb made under umask 002: members not root's, or not 0755 or 0644" "$(deb_modes_wrong "$umask_deb")" ""
e2e_expect "the .deb made under umask 002, against script/package's" "$(deb_listing "$umask_deb")" "$(deb_listing "$deb")"

tree="$E2E_TMP/deb"
dpkg-deb -x "$deb" "$tree"
desktop-file-validate "$tree/usr/share/applications/$id.desktop" || e2e_fail "desktop entry"
grep -qx 'Exec=vantrel' "$tree/usr/share/applications/$id.desktop" || e2e_fail "desktop entry: Exec"
grep -qx 'Categories=Game;ArcadeGame;' "$tree/usr/share/applications/$id.desktop" || e2e_fail "desktop entry: Categories"
# The metadata names no homepage, as the game has none to name; AppStream 1.0
# (Debian 13) counts that as a warning and fails on any warning. Every other
# finding above an info still fails.
as_rc=0
appstreamcli validate --no-net "$tree/usr/share/metainfo/$id.metainfo.xml" >"$E2E_TMP/appstream.txt" 2>&1 || as_rc=$?
cat "$E2E_TMP/appstream.txt"
as_others="$(grep -E '^[EW]: ' "$E2E_TMP/appstream.txt" | grep -v ':~: url-homepage-missing$')"
{ [ -z "$as_others" ] && { [ "$as_rc" -eq 0 ] || grep -q ':~: url-homepage-missing$' "$E2E_TMP/appstream.txt"; }; } ||
  e2e_fail "AppStream metadata"
# Each screenshot is one of the golden screens, at the place it has in the tree.
while read -r shot; do
  [ -f "$root/$shot" ] || e2e_fail "AppStream screenshot $shot is not a file of the tree"
done < <(sed -n 's|.*<image>.*/v[0-9.]*/\(.*\)</image>.*|\1|p' "$tree/usr/share/metainfo/$id.metainfo.xml")
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$tree/usr/share/man/man6/vantrel.6.gz" 2>&1 >/dev/null)"
e2e_expect "manual page warnings" "$warnings" ""
for s in 16 32 48 64 128 256; do
  e2e_expect "icon $s" "$(identify -format '%wx%h' "$tree/usr/share/icons/hicolor/${s}x$s/apps/vantrel.png")" "${s}x$s"
done

installed="$E2E_TMP/install"
cmake --install "$root/build/default" --prefix "$installed/usr" --strip >/dev/null || e2e_fail "cmake --install"
diff -r --no-dereference "$tree/usr" "$installed/usr" || e2e_fail "cmake --install gives another tree than the .deb"
echo "ok: the .deb"

e2e_expect "the zip's files" "$(unzip -Z1 "$zip" | sort)" \
  "$(printf '%s\n' LICENSE.txt Pomrell.exe Vantrel.exe copyright.txt readme.txt | sort)"
unpacked="$E2E_TMP/zip"
unzip -q "$zip" -d "$unpacked"
# Resource types at the top of the resource tree: 3 icon, 0xe icon group, 0x10 version.
types="$(x86_64-w64-mingw32-objdump -p "$unpacked/Vantrel.exe" |
  sed -n 's/^0[0-9a-f]*   Entry: ID: 0x0*\([0-9a-f]*\),.*/\1/p' | tr '\n' ' ')"
e2e_expect "Vantrel.exe resource types" "$types" "3 e 10 "
strings -el "$unpacked/Vantrel.exe" | grep -qx "$version" || e2e_fail "Vantrel.exe: no version $version"
(cd "$unpacked" && timeout 60 "${WINE[@]}" Pomrell.exe >/dev/null 2>&1)
e2e_expect "Pomrell.exe exit code" "$?" 0
e2e_wait_window Vantrel 30 >/dev/null || e2e_fail "the unpacked Pomrell.exe did not start the game"
wineserver -k
echo "ok: the zip"

# The tarball is the tree of HEAD: its tar, unpacked from the gzip, is the
# one git archive makes of HEAD, byte for byte.
e2e_expect "the source tarball's tar, against git archive of HEAD" \
  "$(gzip -dc "$source_tarball" | sha256sum)" \
  "$(git -C "$root" archive --format=tar --prefix="vantrel-$version/" HEAD | sha256sum)"
echo "ok: the source tarball"

e2e_expect "the web zip's files" "$(unzip -Z1 "$web_zip" | sort)" \
  "$(printf '%s\n' LICENSE.txt copyright.txt index.html page.js vantrel.js vantrel.wasm vantrel-audio.js vantrel-audio.wasm \
     manifest.webmanifest sw.js vantrel-192.png vantrel-512.png "vantrel-$version-source.tar.gz" | sort)"
web="$E2E_TMP/web"
unzip -q "$web_zip" -d "$web"
cmp -s "$web/vantrel-$version-source.tar.gz" "$source_tarball" || e2e_fail "the web zip's source tarball is not build/package's"
grep -q "href=\"vantrel-$version-source.tar.gz\"" "$web/index.html" || e2e_fail "the page's Source link does not name the tarball"
# Each icon the manifest names: "SRC WxH" as it says, against the file's size.
icons="$(python3 -c 'import json, sys
for i in json.load(open(sys.argv[1]))["icons"]: print(i["src"], i["sizes"])' "$web/manifest.webmanifest")" ||
  e2e_fail "the web app manifest does not read"
e2e_expect "the manifest's icons" "$(cut -d' ' -f1 <<<"$icons")" "$(printf '%s\n' vantrel-192.png vantrel-512.png)"
while read -r src size; do
  e2e_expect "icon $src" "$(identify -format '%wx%h' "$web/$src")" "$size"
done <<<"$icons"
echo "ok: the web zip"
