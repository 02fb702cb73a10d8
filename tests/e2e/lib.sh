# Shared helpers for the end-to-end tests: a private Xvfb, a private copy of build/game/, the real
# binary started in it, real key events (xdotool) and real screenshots (ImageMagick's import).
# Every helper waits on a condition with a deadline (a window, pixels on the screen, a key's visible
# effect, the process ending); none relies on a fixed sleep.
set -u

: "${PK_GAME_DIR:?PK_GAME_DIR must point at build/game}"
: "${PK_TEST_TMP:=/tmp/pk-e2e}"
mkdir -p "$PK_TEST_TMP"
WORK=$(mktemp -d "$PK_TEST_TMP/$(basename "$0" .sh).XXXXXX")
XVFB_PID=""
GAME_PID=""

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "== $*"; }

cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# until_true <seconds> <command...>: retries the command every 0.1 s until it succeeds or time runs out.
until_true() {
  local deadline=$(( $(date +%s%N) + $1 * 1000000000 )); shift
  while ! "$@" 2>/dev/null; do
    [ "$(date +%s%N)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# start_xvfb [WxHxD]: a private X server; exports DISPLAY. Keys never auto-repeat, so a key held while
# a loaded machine is slow to show its effect is still one press.
start_xvfb() {
  local geometry=${1:-640x480x24} fifo="$WORK/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset -ardelay 3600000 3>"$fifo" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local num
  read -r -t 20 num <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=":$num"
  until_true 10 xdpyinfo >/dev/null || fail "Xvfb on $DISPLAY does not answer"
}

# game_dir_copy: a private copy of build/game/ in $GAME (tests may change its files).
game_dir_copy() {
  GAME="$WORK/game"
  cp -r "$PK_GAME_DIR" "$GAME"
}

# start_game [env assignments...]: starts ./pebbleknot in $GAME; stdout and stderr to $WORK/game.out/.err.
# The machine may have no sound card: audio goes to SDL's dummy driver unless the test says otherwise.
start_game() {
  ( cd "$GAME" && exec env SDL_AUDIODRIVER=dummy SDL_AUDIO_DRIVER=dummy "$@" ./pebbleknot \
      >"$WORK/game.out" 2>"$WORK/game.err" ) &
  GAME_PID=$!
}

# game_window: the id of the game's mapped full-screen window (Allegro maps a 640x480 override-redirect
# window for the full-screen mode beside its titled window).
game_window() {
  xdotool search --name '^Pebbleknot$' 2>/dev/null | head -n 1
}

window_ready() {
  local id
  id=$(game_window) && [ -n "$id" ] || return 1
  xwininfo -root -children | grep -q ' 640x480+0+0'
}

# wait_window [seconds]: waits for the game window and a first frame with something drawn in it.
wait_window() {
  until_true "${1:-20}" window_ready || fail "no game window appeared; stderr: $(cat "$WORK/game.err" 2>/dev/null)"
  wait_screen "${1:-20}" drawn || fail "the game window stayed black"
}

# screenshot <file.png>: the whole 640x480 root window.
screenshot() { import -window root "$1" || fail "screenshot failed"; }

# ---- Reading the screen. Checks take a screenshot file as their first argument.

# SHOT: the screenshot the last wait_screen looked at.
SHOT="$WORK/shot.png"

# shot_then <check> [args...]: takes a screenshot into $SHOT and runs the check on it.
shot_then() { import -window root "$SHOT" 2>/dev/null && "$1" "$SHOT" "${@:2}"; }

# wait_screen <seconds> <check> [args...]: screenshots until the check passes or time runs out.
wait_screen() { local secs=$1; shift; until_true "$secs" shot_then "$@"; }

# drawn <png>: some pixel is not black.
drawn() { [ "$(convert "$1" -alpha off -colorspace gray -format '%[max]' info:)" != 0 ]; }

# colour_slices <png> <WxH+X+Y> <r,g,b> <n>: prints, for each of n equal slices of the region from top
# to bottom, how many of its pixels have exactly that colour (one ImageMagick call: the colour to white,
# everything else to black, each slice averaged).
colour_slices() {
  local w h n=$4 mark
  w=${2%%x*}; h=${2#*x}; h=${h%%+*}
  mark=white; [ "$3" = 255,255,255 ] && mark=black
  convert "$1" -alpha off -crop "$2" +repage -fill "rgb(1,1,1)" -opaque "$mark" \
    -fill "$mark" -opaque "rgb($3)" -fill "$([ $mark = white ] && echo black || echo white)" +opaque "$mark" \
    -colorspace gray -scale "1x$n!" -depth 16 txt:- |
    awk -v total=$((w * h / n)) -v mark=$mark -F'[(),]' 'NR > 1 {
      v = $4 / 65535; if (mark == "black") v = 1 - v; printf "%d\n", v * total + 0.5 }'
}

# count_colour <png> <WxH+X+Y> <r,g,b>: prints how many pixels of the region have exactly that colour.
count_colour() { colour_slices "$1" "$2" "$3" 1; }

# has_colour <png> <WxH+X+Y> <r,g,b> [at least]: the region holds at least that many such pixels (1).
has_colour() { [ "$(count_colour "$1" "$2" "$3")" -ge "${4:-1}" ]; }

# pixel_is <png> <x> <y> <r,g,b>
pixel_is() { [ "$(pixel "$1" "$2" "$3")" = "$4" ]; }

# differing <a.png> <b.png> <WxH+X+Y>: prints how many pixels of the region differ between the two.
differing() {
  convert "$1" -alpha off -crop "$3" +repage "$WORK/region-a.png" &&
    convert "$2" -alpha off -crop "$3" +repage "$WORK/region-b.png" || fail "cannot crop $1 or $2"
  local diff
  diff=$(compare -metric AE "$WORK/region-a.png" "$WORK/region-b.png" null: 2>&1)
  echo "${diff%% *}"
}

# ---- Keys: real key events through the X server.

# press <keysym> <seconds> <check> [args...]: holds the key down until its effect shows (a screen
# check, as for wait_screen, or game_ended), then lets it go; fails when the effect never shows.
press() {
  local k=$1 secs=$2 ok=0; shift 2
  xdotool keydown "$k"
  if [ "$1" = game_ended ]; then until_true "$secs" game_ended || ok=1
  else wait_screen "$secs" "$@" || ok=1; fi
  xdotool keyup "$k"
  return $ok
}

# game_ended: the game process has ended.
game_ended() { ! kill -0 "$GAME_PID" 2>/dev/null; }

# send_key <keysym...>: key presses (down and up) to the game, each held until the screen changes or
# the game ends (at most 3 s, for a key with no visible effect). Prefer press, which names the effect.
send_key() {
  local k before="$WORK/before-key.png"
  for k in "$@"; do
    import -window root "$before" 2>/dev/null
    xdotool keydown "$k"
    until_true 3 key_showed "$before"
    xdotool keyup "$k"
  done
}
key_showed() { game_ended || ! shot_then same_region "$1" 640x480+0+0; }

# wait_exit [seconds]: waits for the game to end; sets EXIT_CODE.
wait_exit() {
  local deadline=$(( $(date +%s) + ${1:-15} ))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    [ "$(date +%s)" -ge "$deadline" ] && fail "the game did not exit"
    sleep 0.1
  done
  wait "$GAME_PID"; EXIT_CODE=$?
  GAME_PID=""
}

# same_region <a.png> <b.png> <WxH+X+Y>: true when the two screenshots agree inside the region.
same_region() {
  local diff
  convert "$1" -crop "$3" +repage "$WORK/region-a.png" && convert "$2" -crop "$3" +repage "$WORK/region-b.png" ||
    fail "cannot crop $1 or $2"
  diff=$(compare -metric AE "$WORK/region-a.png" "$WORK/region-b.png" null: 2>&1)
  [ "${diff%% *}" = 0 ]
}

# pixel <file.png> <x> <y>: prints "r,g,b" of one pixel.
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
