# Ending the game from outside and starting it oddly: SIGTERM, SIGINT and SIGHUP at the menu and in a
# run end it as QUIT does (exit 0, no "Aborted", the recording finished to its last flip, the save as
# it was); a second copy says in a player's words why it cannot start; keys held down while the game
# starts count, so a held Escape quits the menu at once and a held action key chooses NEW GAME.
source "$PK_E2E_LIB"
: "${PK_REPLAY_TOOL:?}"
start_xvfb
game_dir_copy
printf '1 0' >"$GAME/save.dat"
cp "$GAME/save.dat" "$WORK/save.before"

run_shown() { pixel_is "$1" 5 0 192,229,229; }  # the sky's top colour
menu_shown() { has_colour "$1" 640x40+0+260 200,200,255 20; }  # NEW GAME highlighted
intro_shown() { pixel_is "$1" 2 2 0,0,0 && has_colour "$1" 640x36+0+10 255,255,255 50 && ! menu_shown "$1"; }

# ended_as_quit <what> <signal> <recording>: the game ended with 0 and its summary, nothing aborted,
# the save as it was, and the recording holds every flip the game made: a replay of it shows the
# last one (frame N) before the recording runs out.
ended_as_quit() {
  local what=$1 rec=$3 flips code
  kill "-$2" "$GAME_PID"
  wait_exit 15
  [ "$EXIT_CODE" -eq 0 ] || fail "$what: exit code $EXIT_CODE: $(cat "$WORK/game.err")"
  grep -qi "abort\|signal" "$WORK/game.err" && fail "$what: $(cat "$WORK/game.err")"
  flips=$(sed -n 's/^flips \([0-9]*\)$/\1/p' "$WORK/game.err")
  [ -n "$flips" ] || fail "$what: no summary, so the game did not end as after QUIT: $(cat "$WORK/game.err")"
  cmp -s "$WORK/save.before" "$GAME/save.dat" || fail "$what: save.dat changed"
  ls "$GAME" | grep -q 'save.dat.tmp' && fail "$what: a temporary save was left"
  rm -rf "$WORK/frames" && mkdir "$WORK/frames"
  ( cd "$GAME" && timeout 120 "$PK_REPLAY_TOOL" "$rec" --frames "$WORK/frames" --at "$flips" >/dev/null 2>"$WORK/replay.err" ); code=$?
  [ "$code" -eq 3 ] || fail "$what: the replay of its recording: exit $code: $(cat "$WORK/replay.err")"
  [ -s "$WORK/frames/frame-$flips.png" ] || fail "$what: the recording lacks the game's last flips"
  note "$what: ended as QUIT does after $flips flips, all of them recorded"
}

for sig in TERM TERM INT HUP; do
  start_game PEBBLEKNOT_RECORD="$WORK/menu-$sig.pkrec"
  wait_window
  wait_screen 20 menu_shown || fail "no menu"
  ended_as_quit "SIG$sig at the menu" "$sig" "$WORK/menu-$sig.pkrec"
done

start_game PEBBLEKNOT_RECORD="$WORK/run.pkrec"
wait_window
wait_screen 20 menu_shown || fail "no menu"
press space 10 intro_shown || fail "NEW GAME did not show the intro"
press space 10 run_shown || fail "the intro did not lead to the run"
screenshot "$WORK/run-before-term.png"
ended_as_quit "SIGTERM in a run" TERM "$WORK/run.pkrec"

# A second copy while one runs: the keyboard is taken.
start_game
wait_window
( cd "$GAME" && exec env SDL_AUDIODRIVER=dummy SDL_AUDIO_DRIVER=dummy ./pebbleknot >"$WORK/second.out" 2>&1 ) &
second=$!
# The box (xmessage) waits for the player: once it shows, close it (it is the second copy's own
# child) and the copy ends with 1 and the box's text on its output.
box_shown() { [ -n "$(pgrep -P "$second")" ]; }
until_true 20 box_shown || fail "the second copy showed no box: $(cat "$WORK/second.out")"
until_true 10 xdotool search --class Xmessage >/dev/null || fail "the box never appeared on the screen"
screenshot "$WORK/second-copy.png"
for child in $(pgrep -P "$second"); do kill "$child"; done
wait "$second"; code=$?
[ "$code" -eq 1 ] || fail "the second copy ended with $code, not 1"
grep -q "^Unable to set any graphic mode$" "$WORK/second.out" || fail "the box's first line is gone: $(cat "$WORK/second.out")"
grep -q "^Another program, perhaps Pebbleknot itself, holds the keyboard.$" "$WORK/second.out" ||
  fail "the second copy did not say why: $(cat "$WORK/second.out")"
grep -q "Can not grab" "$WORK/second.out" && fail "the library's words are still shown"
kill -TERM "$GAME_PID"; wait_exit 15
note "a second copy: the box says another program holds the keyboard; exit 1"

# Keys held while the game starts.
xdotool keydown Escape
start_game
until_true 20 game_ended || { xdotool keyup Escape; fail "Escape held at start-up did not quit the menu"; }
xdotool keyup Escape
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "Escape held at start-up: exit code $EXIT_CODE"
note "Escape held at start-up quits at once"

xdotool keydown space
start_game
wait_window
wait_screen 20 intro_shown || { xdotool keyup space; fail "the action key held at start-up did not choose NEW GAME"; }
xdotool keyup space
cp "$SHOT" "$WORK/held-space.png"
kill -TERM "$GAME_PID"; wait_exit 15
note "the action key held at start-up chooses NEW GAME"
