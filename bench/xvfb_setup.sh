# Sourced by the benchmarks that run the real game under Xvfb: BUILD (the build folder given as the
# first argument) and SRC, a private Xvfb (DISPLAY) and a private copy of the game's folder (GAME)
# with no save in it. BENCH_USAGE is the script's usage text.
set -u
BUILD=$(cd "${1:?usage: $0 $BENCH_USAGE}" && pwd)
SRC=$(cd "$(dirname "$0")/.." && pwd)
export PK_GAME_DIR="$BUILD/game" PK_TEST_TMP="${TMPDIR:-/tmp}/pk-bench"
source "$SRC/tests/e2e/lib.sh"
start_xvfb
game_dir_copy
rm -f "$GAME/save.dat"
