#!/bin/bash
# Where the peak resident memory of the robots' complete game goes: the real game replays
# tests/replays/robot-game.pkrec under a private Xvfb (as xvfb_figures.sh does) while its VmRSS is read
# every few milliseconds; the /proc/<pid>/smaps of the sample with the most resident pages is kept and
# summed by owner: the heap and anonymous memory, the X shared-memory image, and each library's pages
# (file pages and its own written pages), the libraries grouped by which of the game's direct
# dependencies pulls them in. The kernel's own peak (rusage) is printed beside.
# Usage: bench/memory_peak.sh <build dir> [smaps copy]   (run by hand; needs xvfb, xdotool, binutils)
BENCH_USAGE="<build dir> [smaps copy]"
source "$(dirname "$0")/xvfb_setup.sh"

( cd "$GAME" && exec env SDL_AUDIODRIVER=dummy SDL_AUDIO_DRIVER=dummy \
    PEBBLEKNOT_REPLAY="$SRC/tests/replays/robot-game.pkrec" \
    /usr/bin/time -f "%M" -o "$WORK/rss" ./pebbleknot >/dev/null 2>"$WORK/replay.err" ) &
TIMER=$!
pid=""
for _ in $(seq 500); do
  pid=$(pgrep -P "$TIMER" -x pebbleknot) && break
  sleep 0.002
done
[ -n "$pid" ] || fail "the game did not start"

# Sampling with shell builtins only, so a sample costs no process start; a pipe that never delivers
# makes read's timeout the pause between samples.
mkfifo "$WORK/never"
exec 9<>"$WORK/never"
best=0 samples=0
while [ -r "/proc/$pid/status" ]; do
  rss=0
  while read -r key value _; do
    [ "$key" = "VmRSS:" ] && rss=$value && break
  done <"/proc/$pid/status" 2>/dev/null
  samples=$((samples + 1))
  if [ "$rss" -gt "$best" ] && cat "/proc/$pid/smaps" >"$WORK/smaps.new" 2>/dev/null && [ -s "$WORK/smaps.new" ]; then
    best=$rss
    mv "$WORK/smaps.new" "$WORK/smaps"
  fi
  read -r -t 0.003 -u 9 _
done
wait "$TIMER" || fail "the replay failed: $(cat "$WORK/replay.err")"
[ -s "$WORK/smaps" ] || fail "no sample was taken"
[ $# -ge 2 ] && cp "$WORK/smaps" "$2"

# Each library mapped at the peak, attributed to the first of the game's direct dependencies (in the
# order below) whose closure of DT_NEEDED holds it; the rest were opened at run time (dlopen).
awk '/^[0-9a-f]+-[0-9a-f]+ / && $6 ~ /^\// {print $6}' "$WORK/smaps" | sort -u >"$WORK/mapped"
mapped() { grep -m1 -F "/$1" "$WORK/mapped"; }  # the mapped file of a soname (its name or a link to it)
needed() { readelf -d "$(mapped "$1")" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
closure() {  # closure <soname>...: every soname reachable from these
  local todo=("$@") seen=" " n
  while [ ${#todo[@]} -gt 0 ]; do
    n=${todo[0]}; todo=("${todo[@]:1}")
    case "$seen" in *" $n "*) continue ;; esac
    seen="$seen$n "
    for d in $(needed "$n"); do todo+=("$d"); done
  done
  echo "$seen"
}
groups=(
  "C and C++ runtime, dynamic loader|libc.so.6 libm.so.6 libstdc++.so.6 libgcc_s.so.1 ld-linux-x86-64.so.2 libpthread.so.0 libdl.so.2"
  "Allegro and Xlib|liballeg.so.4.4 libX11.so.6"
  "SDL2 and its libraries|libSDL2-2.0.so.0"
  "FreeType and its libraries|libfreetype.so.6"
  "libopenmpt's code and its decoders|libopenmpt.so.0"
  "libmpg123|libmpg123.so.0"
  "SDL2_mixer and the decoders it links|libSDL2_mixer-2.0.so.0"
)
: >"$WORK/owners"
taken=" "
for g in "${groups[@]}"; do
  name=${g%%|*}
  for so in $(closure ${g#*|}); do
    case "$taken" in *" $so "*) continue ;; esac
    taken="$taken$so "
    echo "$so|$name" >>"$WORK/owners"
  done
done

echo "peak resident memory (kernel rusage): $(tail -n 1 "$WORK/rss") kB; the sample kept: $best kB of $samples samples"
awk -v game="$GAME/pebbleknot" '
  FNR == NR { split($0, o, "|"); owner[o[1]] = o[2]; next }
  /^[0-9a-f]+-[0-9a-f]+ / {
    path = $6; base = path; sub(/.*\//, "", base)
    split($1, range, "-")
    # An anonymous mapping right after a library'"'"'s own is its .bss.
    if (path == "" && range[1] == lastEnd && lastLib != "") { cls = lastLib; lastEnd = range[2]; next }
    lastEnd = range[2]; lastLib = ""
    if (path == "") { cls = "anonymous memory (mmapped blocks: big bitmaps, the song; stacks)" }
    else if (path == "[heap]") { cls = "the heap (brk)" }
    else if (path ~ /^\/SYSV/) { cls = "the X shared-memory screen image" }
    else if (path == game) { cls = "the game'"'"'s own code"; lastLib = cls }
    else if (path ~ /^\[/) { cls = "stack, vdso" }
    else if (path ~ /\/locale\/|gconv/) { cls = "locale files" }
    else {
      soname = base; sub(/\.so\..*$/, ".so", soname)
      cls = "run-time loaded (dlopen): " base
      for (s in owner) { t = s; sub(/\.so.*$/, ".so", t); if (t == soname) { cls = owner[s]; break } }
      lastLib = cls
    }
    next
  }
  /^Rss:/ { rss[cls] += $2; total += $2 }
  /^Anonymous:/ { anon[cls] += $2 }
  END {
    printf "%8s %8s  %s\n", "kB", "written", "where"
    for (c in rss) printf "%8d %8d  %s\n", rss[c], anon[c], c | "sort -rn"
    close("sort -rn")
    printf "%8d           total resident at the sample\n", total
  }' "$WORK/owners" "$WORK/smaps"
