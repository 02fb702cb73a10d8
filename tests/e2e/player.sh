# The screen-reading run player shared by the whole-game e2e tests, on the pixel counter of
# PK_GAME_PEEK (colours the game draws exactly, counted straight from the X server).
: "${PK_GAME_PEEK:?PK_GAME_PEEK must point at the pixel counter}"

peek() { "$PK_GAME_PEEK" "$@"; }
# shows <n> X Y W H R G B: more than n pixels of the colour in the region now (for until_true).
shows() { local n=$1; shift; [ "$(peek "$@")" -gt "$n" ]; }
now_ms() { date +%s%3N; }

PLAYER_SHIRT="196 58 58"  # the peasants' shirts
PLAYER_RED="255 0 0"      # "MINIGAME!"

# strike_to_checkpoint <seconds>: plays the run until "MINIGAME!" slides in, striking whenever a living
# peasant's shirt (19 to 38 pixels right of its left edge) is where that edge will be 241 to 349 pixels
# right of the screen's left edge when the press lands. Sets PRESSES; fails after <seconds> of play.
strike_to_checkpoint() {
  local start shirts banner
  start=$(now_ms)
  PRESSES=0
  while :; do
    [ $(( $(now_ms) - start )) -lt $(( $1 * 1000 )) ] || fail "no checkpoint within $1 s of play"
    read -r shirts banner < <(peek 289 150 95 330 $PLAYER_SHIRT 280 222 360 36 $PLAYER_RED | tr '\n' ' ')
    [ "$banner" -gt 150 ] && break
    if [ "$shirts" -ge 80 ]; then
      xdotool keydown space; sleep 0.03; xdotool keyup space
      PRESSES=$((PRESSES + 1))
      sleep 0.12
    fi
    sleep 0.01
  done
  note "checkpoint after $(( ($(now_ms) - start) / 1000 )) s and $PRESSES presses"
}
