#!/bin/bash
# The figures only the real binary under a real X server gives, each measured from outside the game:
#   start-up   exec to the first menu frame on the screen, median of ten starts (pk_startup_probe);
#   memory     peak resident memory of the game replaying the robots' complete game
#              (tests/replays/robot-game.pkrec) on the X display, from the kernel's rusage;
#   frame rate frames per second of a run (NEW GAME, the intro, ten seconds of running), from the
#              game's own recording of it (one clock sample per flip).
# Usage: bench/xvfb_figures.sh <build dir>     (run by hand; needs xvfb, xdotool, imagemagick)
BENCH_USAGE="<build dir>"
source "$(dirname "$0")/xvfb_setup.sh"

note "start-up"
"$BUILD/bench/pk_startup_probe" "$GAME" 10 || fail "start-up probe failed"

note "peak resident memory over the robots' complete game"
rm -f "$GAME/save.dat"
( cd "$GAME" && SDL_AUDIODRIVER=dummy SDL_AUDIO_DRIVER=dummy PEBBLEKNOT_REPLAY="$SRC/tests/replays/robot-game.pkrec" \
    /usr/bin/time -f "%M" -o "$WORK/rss" ./pebbleknot >/dev/null 2>"$WORK/replay.err" ) ||
  fail "the replay failed: $(cat "$WORK/replay.err")"
echo "peak resident memory: $(( $(tail -n 1 "$WORK/rss") / 1024 )) MB ($(tail -n 1 "$WORK/rss") kB)"

note "frame rate during a run"
rm -f "$GAME/save.dat"
start_game PEBBLEKNOT_RECORD="$WORK/run.pkrec"
wait_window 20
wait_screen 10 has_colour 160x36+240+260 200,200,255 || fail "no menu"
press Return 5 has_colour 640x36+0+10 255,255,255 || fail "no intro"
press space 5 has_colour 640x200+0+280 0,128,0 10 || fail "no run"  # the hill's outline
sleep 11
kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null; GAME_PID=""
"$BUILD/bench/pk_recording_rate" "$WORK/run.pkrec" || fail "cannot read the run's recording"
