#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# size_check.sh - the page's code, what a visit downloads (index.html, its
# scripts, the service worker and both wasm modules), stays within its
# limits: LIMIT_KB in all uncompressed and GZIP_KB gzipped (gzip -9, each
# file on its own, as a static host serves them). Prints each file's figures
# and the totals, then fails when either total is over its limit.
# Usage: size_check.sh PAGE_DIR LIMIT_KB GZIP_KB
set -uo pipefail
dir="$1" limit="$2" gzip_limit="$3"
files=(index.html page.js vantrel.js vantrel.wasm vantrel-audio.js vantrel-audio.wasm sw.js)
total=0 gzipped=0
for f in "${files[@]}"; do
  [ -f "$dir/$f" ] || { echo "FAIL: no $dir/$f"; exit 1; }
  size="$(stat -c %s "$dir/$f")"
  gz="$(gzip -9c "$dir/$f" | wc -c)"
  printf '%-20s %7d B  %6d B gzipped\n' "$f" "$size" "$gz"
  total=$((total + size)) gzipped=$((gzipped + gz))
done
kb() { awk -v b="$1" 'BEGIN { printf "%.1f KB", b / 1024 }'; }
echo "the page's code: $(kb "$total") (limit $limit KB), $(kb "$gzipped") gzipped (limit $gzip_limit KB)"
bad=0
[ "$total" -le $((limit * 1024)) ] || { echo "FAIL: the page's code is over $limit KB"; bad=1; }
[ "$gzipped" -le $((gzip_limit * 1024)) ] || { echo "FAIL: the page's code is over $gzip_limit KB gzipped"; bad=1; }
exit "$bad"
