#!/usr/bin/env bash
# Builds the Debian package into build/ and, with "install", installs it with apt.
# Usage: scripts/package.sh [install]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" game
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if ! command -v dpkg-shlibdeps >/dev/null; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends dpkg-dev
fi
(cd "$top/build" && cpack -G DEB >/dev/null)
deb=$(ls "$top"/build/pebbleknot_*.deb | head -n 1)
echo "$deb"
if [ "${1:-}" = install ]; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb"
fi
