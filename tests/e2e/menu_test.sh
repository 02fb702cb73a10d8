# The real menu: which mode names "save.dat" unlocks (compared row by row across three saves), and
# leaving by QUIT and by Escape with exit code 0.
source "$PK_E2E_LIB"

start_xvfb
game_dir_copy

shot_with_save() {  # <save contents> <png>
  printf '%s' "$1" >"$GAME/save.dat"
  start_game
  wait_window
  screenshot "$2"
  send_key Escape
  wait_exit
  [ "$EXIT_CODE" -eq 0 ] || fail "Escape with save \"$1\": exit code $EXIT_CODE"
}
shot_with_save "1 1" "$WORK/both.png"
shot_with_save "1" "$WORK/mario.png"
shot_with_save "2 1" "$WORK/none.png"

mario_row=640x36+0+300
spin_row=640x36+0+340
same_region "$WORK/both.png" "$WORK/none.png" "$mario_row" && fail "MARIO ATTACK row shows the same text locked and unlocked"
same_region "$WORK/both.png" "$WORK/none.png" "$spin_row" && fail "SPIN ATTACK row shows the same text locked and unlocked"
same_region "$WORK/mario.png" "$WORK/both.png" "$mario_row" || fail "save \"1\" does not show MARIO ATTACK"
same_region "$WORK/mario.png" "$WORK/none.png" "$spin_row" || fail "save \"1\" shows SPIN ATTACK"
same_region "$WORK/both.png" "$WORK/none.png" 640x36+0+260 || fail "NEW GAME row differs between saves"
note "unlocked rows ok"

# Down three times reaches QUIT with both modes unlocked; the action button there ends the game.
printf '1 1' >"$GAME/save.dat"
start_game
wait_window
send_key Down Down Down
screenshot "$WORK/quit.png"
[ "$(pixel "$WORK/quit.png" 0 0)" = "0,0,0" ] || fail "menu background is not black"
send_key space
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "QUIT: exit code $EXIT_CODE"
same_region "$WORK/quit.png" "$WORK/both.png" 640x36+0+380 && fail "QUIT was not highlighted after Down x3"
note "QUIT ok"
