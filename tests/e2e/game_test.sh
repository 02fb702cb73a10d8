# A whole game on the real binary with real key events: NEW GAME, the intro, a run played by a player
# that watches the screen and strikes at peasants in front of the troll until the first checkpoint,
# the "MINIGAME!" interlude, the minigame left to run out, Escape, the game-over fade and the results,
# back to the menu, QUIT with exit code 0. Screenshots of every screen are kept in $PK_TEST_TMP.
# The game is recorded as it is played, and the recording replayed headless must tell the same story
# (the same summary) and end on the same frame, pixel for pixel.
source "$PK_E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/player.sh"
: "${PK_REPLAY_TOOL:?PK_REPLAY_TOOL must point at pebbleknot-replay}"

keep() { cp "$WORK/$1" "$PK_TEST_TMP/game-$1"; }
# mean_brightness <png> <WxH+X+Y>: the region's mean over all channels, 0 to 1000.
mean_brightness() { convert "$1" -crop "$2" +repage -format "%[fx:int(1000*mean)]" info:; }

# Colours the game draws exactly (no blending): the banner's red, the count's and the texts' white,
# the verdict's dark blue.
RED="255 0 0"
WHITE="255 255 255"
NOGOOD="0 0 100"

start_xvfb
game_dir_copy
rm -f "$GAME/save.dat"
start_game PEBBLEKNOT_RECORD="$WORK/game.pkrec"
wait_window
screenshot "$WORK/menu.png"

send_key space  # NEW GAME
until_true 10 shows 200 0 10 640 36 $WHITE || fail "no intro after NEW GAME"
until_true 5 shows 800 0 120 640 156 $WHITE || fail "the intro's middle lines are missing"
screenshot "$WORK/intro.png"; keep intro.png
[ "$(pixel "$WORK/intro.png" 0 0)" = "0,0,0" ] || fail "the intro is not on black"
[ "$(peek 0 46 640 74 $WHITE)" -eq 0 ] || fail "white between the intro's first two lines"
[ "$(peek 0 120 640 156 $WHITE)" -gt 800 ] || fail "the intro's middle lines are missing"
note "intro shown"
# The intro stands still, so send_key would hold Escape for its full 3 s: a press and a release
# half a second apart, then half a second for the game to act on them.
xdotool keydown Escape; sleep 0.5; xdotool keyup Escape; sleep 0.5
[ "$(peek 0 10 640 36 $WHITE)" -gt 200 ] || fail "Escape ended the intro"

send_key space  # leaves the intro: the run starts
sleep 3.2       # the run-in: the troll runs onto the screen
screenshot "$WORK/run-start.png"

strike_to_checkpoint 30
screenshot "$WORK/run-late.png"
same_region "$WORK/run-start.png" "$WORK/run-late.png" 200x30+0+0 && fail "the score never rose: no smash"
note "the score rose"

# The banner slides in from the right and stops at x 280 after 0.56 s.
sleep 0.9
screenshot "$WORK/interlude.png"; keep interlude.png
[ "$(peek 280 222 150 36 $RED)" -gt 200 ] || fail "\"MINIGAME!\" not at x 280"
[ "$(peek 0 222 280 36 $RED)" -eq 0 ] || fail "the banner went left of 280"
note "interlude shown"

# The minigame is left alone and lost; the verdict "NO GOOD" follows at x 280.
until_true 20 shows 100 280 222 200 36 $NOGOOD || fail "no \"NO GOOD\" verdict after the minigame"
screenshot "$WORK/verdict.png"; keep verdict.png
note "verdict shown"
sleep 1.3

# Escape ends the run unless the lost minigame already did; then the game-over fade.
shows 30 200 222 80 36 $RED || send_key Escape
until_true 5 shows 30 200 222 80 36 $RED || fail "no \"GAME OVER!\""
sleep 1
screenshot "$WORK/gameover.png"; keep gameover.png
run_sky=$(mean_brightness "$WORK/run-late.png" 640x200+0+0)
over_sky=$(mean_brightness "$WORK/gameover.png" 640x200+0+0)
[ "$over_sky" -lt $(( run_sky * 8 / 10 )) ] || fail "the scene is not darkening: $over_sky against $run_sky"
[ "$over_sky" -gt 0 ] || fail "the scene is already black one second into the fade"
note "game over: sky brightness $over_sky against $run_sky in play"

until_true 5 shows 100 0 10 640 36 $WHITE || fail "no results after the game-over"
until_true 5 shows 400 0 160 640 156 $WHITE || fail "the results' counters are missing"
screenshot "$WORK/results.png"; keep results.png
[ "$(pixel "$WORK/results.png" 0 0)" = "0,0,0" ] || fail "the results are not on black"
[ "$(peek 0 160 640 156 $WHITE)" -gt 400 ] || fail "the results' counters are missing"
note "results shown"

send_key space
until_true 10 bash -c "import -window root '$WORK/back.png' && convert '$WORK/menu.png' -crop 640x200+0+250 +repage '$WORK/m.png' && convert '$WORK/back.png' -crop 640x200+0+250 +repage '$WORK/b.png' && [ \"\$(compare -metric AE '$WORK/m.png' '$WORK/b.png' null: 2>&1)\" = 0 ]" ||
  fail "the menu did not come back after the results"
note "back on the menu"

send_key Down Down Down
until_true 5 shows 100 0 380 640 36 200 200 255 || fail "QUIT is not highlighted"
screenshot "$WORK/final.png"  # the menu stands still: this is the last frame the game shows
send_key space  # QUIT
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "QUIT after a game: exit code $EXIT_CODE"
note "QUIT: exit code 0"

# The recording, replayed headless in a fresh copy of the game folder.
sed -n '/^flips /,$p' "$WORK/game.err" >"$WORK/played.summary"
grep -q '^run 1: ' "$WORK/played.summary" || fail "the recorded game printed no summary: $(cat "$WORK/game.err")"
mkdir "$WORK/replay" && cp -r "$PK_GAME_DIR"/. "$WORK/replay/" && rm -f "$WORK/replay/save.dat"
( cd "$WORK/replay" && timeout 300 "$PK_REPLAY_TOOL" "$WORK/game.pkrec" --final-frame "$WORK/replayed.png" ) \
  >"$WORK/replayed.summary" 2>"$WORK/replay.err" || fail "the replay failed: $(cat "$WORK/replay.err")"
diff -u "$WORK/played.summary" "$WORK/replayed.summary" || fail "the replay told another story than the game"
[ "$(compare -metric AE "$WORK/final.png" "$WORK/replayed.png" null: 2>&1)" = 0 ] ||
  fail "the replay's last frame differs from the game's"
note "replayed headless: $(head -n 2 "$WORK/replayed.summary" | tr '\n' ' ')"
if [ -n "${PK_KEEP_XVFB_GAME:-}" ]; then
  cp "$WORK/game.pkrec" "$PK_KEEP_XVFB_GAME" && cp "$WORK/replayed.summary" "${PK_KEEP_XVFB_GAME%.pkrec}.summary"
fi
