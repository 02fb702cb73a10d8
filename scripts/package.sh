#!/usr/bin/env bash
# Builds the Debian package the way Debian builds it: dpkg-buildpackage on a clean copy of the source
# under build/deb/ (or $PK_PACKAGE_DIR), after installing its Build-Depends. SOURCE_DATE_EPOCH comes
# from the last commit, so two builds of one commit give the same .deb byte for byte.
# DEB_BUILD_OPTIONS is passed on (nocheck skips the package's own check).
# Usage: scripts/package.sh [install]   prints the .deb's path as its last line; "install" installs it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${PK_PACKAGE_DIR:-$top/build/deb}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
apt_install() {
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@" >&2
}

version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version 2>/dev/null ||
          sed -n '1s/.*(\(.*\)).*/\1/p' "$top/debian/changelog")
src="$out/pebbleknot-$version"
rm -rf "$out"
mkdir -p "$src"
# The files of the checkout (tracked ones and new ones not ignored), or everything but build folders.
if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
     xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
     tar --null -T - -cf -) | tar -xf - -C "$src"
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct)}
else
  (cd "$top" && tar --exclude=./build --exclude='./build-*' -cf - .) | tar -xf - -C "$src"
fi

command -v dpkg-buildpackage >/dev/null && command -v dh >/dev/null && command -v make >/dev/null ||
  apt_install build-essential dpkg-dev debhelper
if ! (cd "$src" && dpkg-checkbuilddeps >/dev/null 2>&1); then
  $sudo apt-get update -qq
  (cd "$src" && DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq ./ >&2)
fi

case " ${DEB_BUILD_OPTIONS:-} " in
  *" parallel="*) ;;
  *) DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" ;;
esac
export DEB_BUILD_OPTIONS
(cd "$src" && dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1) ||
  { tail -40 "$out/build.log" >&2; echo "package.sh: dpkg-buildpackage failed; see $out/build.log" >&2; exit 1; }
deb="$out/pebbleknot_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
[ -f "$deb" ] || { echo "package.sh: no $deb" >&2; exit 1; }
if [ "${1:-}" = install ]; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb" >&2
fi
echo "$deb"
