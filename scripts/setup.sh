#!/usr/bin/env bash
# One set-up for both commands: Debian packages, a Release build and build/game/.
# Usage: scripts/setup.sh game|test
set -euo pipefail
mode=${1:-game}
top=$(cd "$(dirname "$0")/.." && pwd)

game_pkgs="cmake g++ make pkg-config liballegro4-dev libfreetype-dev zlib1g-dev libsdl2-dev
  libsdl2-mixer-dev libmpg123-dev libopenmpt-dev libpng-dev libx11-dev lame fonts-bebas-neue x11-utils"
test_pkgs="libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick xmp sox
  dpkg-dev debhelper lintian man-db desktop-file-utils appstream libx11-dev
  clang libclang-rt-14-dev"

pkgs=$game_pkgs
[ "$mode" = test ] && pkgs="$pkgs $test_pkgs"

missing=()
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# ./play keeps whatever a previous ./test configured; ./test switches the tests on.
opts=(-DCMAKE_BUILD_TYPE=Release)
[ "$mode" = test ] && opts+=(-DPK_TESTS=ON)
cmake -S "$top" -B "$top/build" "${opts[@]}" >/dev/null
cmake --build "$top/build" -j "$(nproc)"
