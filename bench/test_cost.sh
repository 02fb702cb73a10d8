#!/usr/bin/env bash
# Where ./test's time goes, phase by phase, in a fresh clone: the configure, the data files, the
# sanitized tree, the rest of the gcc tree, then each group of tests. Prints wall-clock and processor
# time (user+sys of everything the phase ran) per phase. Packages must be installed already.
# Usage: bench/test_cost.sh <repository> <scratch dir> [cores, e.g. 2,3]
set -euo pipefail
repo=$1 dir=$2 cores=${3:-}
pin=()
[ -n "$cores" ] && pin=(taskset -c "$cores")
rm -rf "$dir"
git clone -q "$repo" "$dir"
cd "$dir"
jobs=$("${pin[@]}" nproc)

phase() {  # <name> <command...>
  local name=$1 t0 t1 c0 c1; shift
  t0=$(date +%s.%N)
  c0=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
  "${pin[@]}" "$@" >"$dir/phase-$name.log" 2>&1 || echo "$name: failed, see $dir/phase-$name.log"
  t1=$(date +%s.%N)
  c1=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
  awk -v n="$name" -v w="$(echo "$t1 - $t0" | bc)" -v c="$(( c1 - c0 ))" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%-22s wall %7.1f s   cpu %7.1f s\n", n, w, c / hz }'
}

phase configure cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPK_TESTS=ON
phase data cmake --build build -j "$jobs" --target pk_art pk_font pk_audio
phase sanitized-tree cmake --build build -j "$jobs" --target pk_sanitized
phase gcc-tree cmake --build build -j "$jobs"
cd build
phase tests-unit ctest --output-on-failure -j "$jobs" -L '^unit$' -E '^(asan|tsan|ubsan)\.'
phase tests-unit-sanitized ctest --output-on-failure -j "$jobs" -L '^unit$' -R '^(asan|tsan|ubsan)\.'
phase tests-screens ctest --output-on-failure -j "$jobs" -L '^screens$' -E '^asan\.'
phase tests-screens-asan ctest --output-on-failure -j "$jobs" -L '^screens$' -R '^asan\.'
phase tests-hostile ctest --output-on-failure -j "$jobs" -L '^hostile$' -E '^asan\.'
phase tests-hostile-asan ctest --output-on-failure -j "$jobs" -L '^hostile$' -R '^asan\.'
phase tests-e2e ctest -j "$jobs" -L '^e2e$'
phase tests-fuzz ctest --output-on-failure -j "$jobs" -L '^fuzz$'
phase tests-soak ctest --output-on-failure -j "$jobs" -L '^soak$'
ctest -N | tail -1
