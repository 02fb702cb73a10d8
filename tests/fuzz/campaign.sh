#!/usr/bin/env bash
# The long fuzzing campaign, run by hand outside ./test: builds the fuzz targets with libFuzzer's
# coverage over the whole game (clang, AddressSanitizer, UBSan) in their own build folder, then runs
# every target for at least the given number of executions, all targets at once, each on its own
# corpus grown from the seeds ./test replays. Crashes land in <build>/fuzz-crashers/<target>/; each
# one is a bug to fix and then a file to keep in tests/fuzz/crashers/<target>/.
# Usage: tests/fuzz/campaign.sh [build folder] [executions per target] [processes per target]
# Without a process count each target gets its own: the slow text target the most.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-fuzz}
runs=${2:-1000000}
jobs=${3:-}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1"

cmake -S "$top" -B "$build" -DPK_TESTS=ON -DPK_SANITIZED_SUITE=ON -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS_RELEASE=-O1 -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
targets=(save bmp text song sample recording)
cmake --build "$build" -j "$(nproc)" --target pk_art pk_font pk_audio pk_fuzz_seed_files \
  "${targets[@]/#/fuzz_}" >/dev/null

# Per target: the largest input tried, the seeds and data files it starts from.
declare -A procs=([save]=1 [bmp]=2 [text]=8 [song]=2 [sample]=2 [recording]=1)
declare -A max_len=([save]=4096 [bmp]=65536 [text]=32768 [song]=65536 [sample]=16384 [recording]=4096)
g=$build/game
declare -A data=([save]="" [bmp]="$g/fire.bmp $g/fireball.bmp $g/mario1.bmp $g/mario2.bmp $g/marioplat.bmp $g/bridge.bmp $g/lava.bmp $g/bar.bmp $g/barred.bmp"
                 [text]="" [song]="" [sample]="$g/click.mp3 $g/smush.mp3 $g/breath.mp3 $g/sizzle.mp3" [recording]="$top/tests/replays")

export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
for t in "${targets[@]}"; do
  corpus=$build/fuzz-corpus/$t crashes=$build/fuzz-crashers/$t/ logs=$build/fuzz-logs/$t
  rm -f "$logs"/job*.log
  mkdir -p "$corpus" "$crashes" "$logs"
  seeds=()
  for d in "$top/tests/fuzz/seeds/$t" "$top/tests/fuzz/crashers/$t" "$build/tests/fuzz-seeds/$t"; do
    [ -d "$d" ] && seeds+=("$d")
  done
  # shellcheck disable=SC2086
  [ -n "${data[$t]}" ] && for f in ${data[$t]}; do [ -e "$f" ] && cp -r "$f" "$corpus/" ; done
  n=${jobs:-${procs[$t]}}
  for ((j = 0; j < n; j++)); do
    ( cd "$logs" && exec "$build/tests/fuzz_$t" "$corpus" "${seeds[@]}" -runs=$(( (runs + n - 1) / n )) \
        -max_len="${max_len[$t]}" -timeout=25 -rss_limit_mb=4096 -artifact_prefix="$crashes" \
        -print_final_stats=1 -close_fd_mask=1 >"job$j.log" 2>&1 ) &
  done
done
wait || true

printf '%-10s %14s %10s %10s %8s %8s\n' target executions seconds exec/s corpus crashes
for t in "${targets[@]}"; do
  logs=$build/fuzz-logs/$t
  execs=0 secs=0
  for l in "$logs"/job*.log; do
    e=$(sed -n 's/^stat::number_of_executed_units: *//p' "$l" | tail -n 1)
    s=$(sed -n 's/^stat::peak_rss_mb.*//; s/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$l" | tail -n 1)
    execs=$((execs + ${e:-0})); [ "${s:-0}" -gt "$secs" ] && secs=${s:-0}
  done
  crashes=$(find "$build/fuzz-crashers/$t" -type f | wc -l)
  printf '%-10s %14d %10d %10d %8d %8d\n' "$t" "$execs" "$secs" $(( execs / (secs > 0 ? secs : 1) / 1 )) \
    "$(find "$build/fuzz-corpus/$t" -type f | wc -l)" "$crashes"
done
