# The real menu: which mode names "save.dat" unlocks (compared row by row across three saves), the
# highlight moving under real Down and Up keys and skipping a locked mode, and leaving by QUIT and by
# Escape with exit code 0. Every screenshot and every next key waits for the frame it expects.
source "$PK_E2E_LIB"

start_xvfb
game_dir_copy

row_band() { echo "640x36+0+$((260 + 40 * $1))"; }

# menu_on <png> <row>: the menu is drawn with that row highlighted and the other three in grey (each
# row's 40-pixel band counted at once).
menu_on() {
  local i selected grey
  selected=($(colour_slices "$1" 640x160+0+260 200,200,255 4))
  grey=($(colour_slices "$1" 640x160+0+260 120,120,120 4))
  for i in 0 1 2 3; do
    if [ "$i" -eq "$2" ]; then
      [ "${selected[$i]}" -ge 20 ] || return 1
    else
      [ "${grey[$i]}" -ge 20 ] && [ "${selected[$i]}" -eq 0 ] || return 1
    fi
  done
}

# start_menu <save contents>: the game with that save, once its menu shows NEW GAME highlighted.
start_menu() {
  printf '%s' "$1" >"$GAME/save.dat"
  start_game
  wait_window
  wait_screen 20 menu_on 0 || fail "save \"$1\": the menu did not appear with NEW GAME highlighted"
}

# quit_by_escape <what>: Escape ends the game with 0.
quit_by_escape() {
  press Escape 10 game_ended || fail "$1: Escape did not end the game"
  wait_exit
  [ "$EXIT_CODE" -eq 0 ] || fail "$1: Escape gave exit code $EXIT_CODE"
}

shot_with_save() {  # <save contents> <png>
  start_menu "$1"
  cp "$SHOT" "$2"
  quit_by_escape "save \"$1\""
}
shot_with_save "1 1" "$WORK/both.png"
shot_with_save "1" "$WORK/mario.png"
shot_with_save "2 1" "$WORK/none.png"

mario_row=$(row_band 1)
spin_row=$(row_band 2)
same_region "$WORK/both.png" "$WORK/none.png" "$mario_row" && fail "MARIO ATTACK row shows the same text locked and unlocked"
same_region "$WORK/both.png" "$WORK/none.png" "$spin_row" && fail "SPIN ATTACK row shows the same text locked and unlocked"
same_region "$WORK/mario.png" "$WORK/both.png" "$mario_row" || fail "save \"1\" does not show MARIO ATTACK"
same_region "$WORK/mario.png" "$WORK/none.png" "$spin_row" || fail "save \"1\" shows SPIN ATTACK"
same_region "$WORK/both.png" "$WORK/none.png" "$(row_band 0)" || fail "NEW GAME row differs between saves"
note "unlocked rows ok"

# With both modes unlocked Down walks row by row to QUIT, where the action button ends the game.
start_menu "1 1"
for row in 1 2 3; do
  press Down 10 menu_on "$row" || fail "Down did not move the highlight to row $row"
done
pixel_is "$SHOT" 0 0 0,0,0 || fail "menu background is not black"
same_region "$SHOT" "$WORK/both.png" "$(row_band 3)" && fail "QUIT looks the same highlighted and not"
press space 10 game_ended || fail "the action button on QUIT did not end the game"
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "QUIT: exit code $EXIT_CODE"
note "QUIT ok"

# Only SPIN ATTACK unlocked: Down skips the locked MARIO ATTACK, Up comes back over it.
start_menu "0 1"
press Down 10 menu_on 2 || fail "Down from NEW GAME did not skip the locked MARIO ATTACK"
press Up 10 menu_on 0 || fail "Up from SPIN ATTACK did not skip back to NEW GAME"
quit_by_escape "save \"0 1\""
note "locked mode skipped ok"
