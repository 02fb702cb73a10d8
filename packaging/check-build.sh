#!/bin/sh
# The package build's own check: the built game replays every regression game under tests/replays/
# to its summary, and the desktop entry and AppStream file are valid.
# Usage: packaging/check-build.sh <build folder>
set -eu
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/game" "$work/game"
for rec in "$top"/tests/replays/*.pkrec; do
  name=$(basename "$rec" .pkrec)
  rm -f "$work/game/save.dat"
  (cd "$work/game" && "$build/pebbleknot-replay" "$rec") >"$work/$name.summary"
  diff -u "$top/tests/replays/$name.summary" "$work/$name.summary"
  echo "check: $name replays as recorded"
done
desktop-file-validate "$top/packaging/org.pebbleknot.Pebbleknot.desktop"
appstreamcli validate --no-net --pedantic "$top/packaging/org.pebbleknot.Pebbleknot.metainfo.xml"
