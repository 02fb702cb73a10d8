# Shared helpers for the end-to-end tests: a private Xvfb, a private copy of build/game/, the real
# binary started in it, real key events (xdotool) and real screenshots (ImageMagick's import).
# Every helper waits on a condition with a deadline; nothing relies on a fixed sleep alone.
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

# start_xvfb [WxHxD]: a private X server; exports DISPLAY.
start_xvfb() {
  local geometry=${1:-640x480x24} fifo="$WORK/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$fifo" >"$WORK/xvfb.log" 2>&1 &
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

# wait_window [seconds]: waits for the game window and its first drawn frame.
wait_window() {
  until_true "${1:-20}" window_ready || fail "no game window appeared; stderr: $(cat "$WORK/game.err" 2>/dev/null)"
  sleep 0.5  # let the first frames land before anyone looks
}

# screenshot <file.png>: the whole 640x480 root window.
screenshot() { import -window root "$1" || fail "screenshot failed"; }

# send_key <keysym...>: real key presses (down and up) to the focused display.
send_key() {
  local k
  for k in "$@"; do
    xdotool keydown "$k"; sleep 0.08; xdotool keyup "$k"; sleep 0.12
  done
}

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
