#!/usr/bin/env bash
# Builds the Debian package twice from this checkout, in two different folders, and compares the two
# .deb files byte for byte (and, when they differ, their contents, to say where).
# Usage: scripts/reproducible.sh   (DEB_BUILD_OPTIONS is passed on; nocheck makes it quicker)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "$top/build/reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
a=$(PK_PACKAGE_DIR="$work/first" "$top/scripts/package.sh" | tail -n 1)
b=$(PK_PACKAGE_DIR="$work/second/elsewhere" "$top/scripts/package.sh" | tail -n 1)
if cmp -s "$a" "$b"; then
  echo "reproducible: $(basename "$a") $(sha256sum <"$a" | cut -c1-16) from both builds"
  exit 0
fi
echo "NOT reproducible: $a and $b differ" >&2
for deb in "$a" "$b"; do
  mkdir -p "$deb.x" && dpkg-deb -R "$deb" "$deb.x"
done
diff -r --no-dereference "$a.x" "$b.x" >&2 || :
exit 1
