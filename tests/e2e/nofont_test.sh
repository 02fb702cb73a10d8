# The real game with "carbon.ttf" gone: every screen still shows its text, in Allegro's built-in font,
# and the whole tour is walked with real keys: the menu, the intro, a run played to its first
# checkpoint (interlude, minigame, verdict), Escape, game over and results, then MARIO ATTACK and SPIN
# ATTACK each to its total, and QUIT with exit code 0. Screenshots are kept in $PK_TEST_TMP.
source "$PK_E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/player.sh"

# hold <key> <seconds> <condition...>: the key down until the condition holds, then up.
hold() {
  local k=$1 secs=$2 ok=0; shift 2
  xdotool keydown "$k"
  until_true "$secs" "$@" || ok=1
  xdotool keyup "$k"
  return $ok
}
keep() { screenshot "$WORK/$1.png"; cp "$WORK/$1.png" "$PK_TEST_TMP/nofont-$1.png"; }

# The built-in font is drawn without blending, so its pixels are exactly the text's colour.
WHITE="255 255 255"
RED="255 0 0"
NOGOOD="0 0 100"
SELECTED="200 200 255"

# only_band <png> <top> <height>: the screen is black outside the rows [top, top + height).
only_band() {
  [ "$(convert "$1" -alpha off -fill black -draw "rectangle 0,$2 639,$(($2 + $3 - 1))" \
        -colorspace gray -format '%[max]' info:)" = 0 ]
}
menu_with() {  # <row highlighted>
  shows 100 0 $((260 + 40 * $1)) 640 36 $SELECTED
}
# Conditions waited on below.
title_alone() { shows 100 0 228 640 24 $WHITE && shot_then only_band 228 24; }
time_shown() { shows 20 10 10 200 24 $WHITE; }
verdict_gone() { ! shows 100 280 222 200 36 $NOGOOD; }
results_alone() { shows 100 0 10 640 36 $WHITE && ! shows 0 200 222 240 36 $RED; }
# "TOTAL STAGES: 1" reaches further left than "STAGE 1" does, and nothing else is drawn.
total_shown() { shows 100 0 222 200 36 $WHITE && ! shows 0 0 0 640 200 $WHITE; }

start_xvfb
game_dir_copy
rm -f "$GAME/carbon.ttf"
printf '1 1' >"$GAME/save.dat"
start_game
wait_window
until_true 10 menu_with 0 || fail "no menu with NEW GAME highlighted"
keep menu
for row in 1 2 3; do
  shows 100 0 $((260 + 40 * row)) 640 36 120 120 120 || fail "menu row $row has no text"
done
note "menu in the built-in font"

# NEW GAME: the intro's six lines, white on black.
hold space 10 shows 200 0 10 640 36 $WHITE || fail "no intro after NEW GAME"
keep intro
[ "$(pixel "$WORK/intro.png" 0 0)" = "0,0,0" ] || fail "the intro is not on black"
for y in 120 160 200 240 420; do
  shows 100 0 $y 640 36 $WHITE || fail "the intro's line at $y is missing"
done
note "intro shown"

# The run, played from the screen: a peasant's shirt just right of the troll is struck, until the
# red "MINIGAME!" banner slides in.
send_key space
strike_to_checkpoint 40
until_true 3 shows 200 280 222 150 36 $RED || fail "\"MINIGAME!\" is not shown"
keep interlude

# The minigame's title, then its time in the top left corner; it is left to run out.
until_true 10 title_alone || fail "no minigame title"
keep title
until_true 10 time_shown || fail "no time shown in the minigame"
keep minigame
until_true 20 shows 100 280 222 200 36 $NOGOOD || fail "no \"NO GOOD\" after the lost minigame"
keep verdict
note "interlude, minigame and verdict shown"

# Escape ends the run (unless the lost minigame already did): "GAME OVER!", then the results.
until_true 5 verdict_gone || fail "the verdict stays"
shows 30 200 222 240 36 $RED || send_key Escape
until_true 5 shows 30 200 222 240 36 $RED || fail "no \"GAME OVER!\""
keep gameover
until_true 10 results_alone || fail "no results after the game over"
keep results
for y in 160 200 240 280; do
  shows 50 0 $y 640 36 $WHITE || fail "the results' line at $y is missing"
done
note "game over and results shown"
hold space 10 menu_with 0 || fail "the results did not give way to the menu"

# mode <row> <what>: the mode's stage screen, its minigame's title, the minigame left to run out and
# the total of one stage, closed by a press back to the menu.
mode() {
  hold Down 5 menu_with "$1" || fail "$2 is not highlighted"
  hold space 10 shows 100 0 222 640 36 $WHITE || fail "$2: no stage screen"
  keep "$2-stage"
  only_band "$WORK/$2-stage.png" 222 36 || fail "$2: the stage screen shows more than its line"
  until_true 10 time_shown || fail "$2: the minigame did not start"
  keep "$2-game"
  until_true 20 total_shown || fail "$2: no total after the lost stage"
  keep "$2-total"
  only_band "$WORK/$2-total.png" 222 36 || fail "$2: the total screen shows more than its line"
  hold space 10 menu_with 0 || fail "$2: the total did not give way to the menu"
  note "$2 played to its total"
}
mode 1 mario
hold Down 5 menu_with 1 || fail "MARIO ATTACK is not highlighted on the way down"
mode 2 spin

send_key Down Down Down
until_true 5 menu_with 3 || fail "QUIT is not highlighted"
hold space 10 game_ended || fail "QUIT did not end the game"
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "QUIT without the font: exit code $EXIT_CODE"
[ ! -s "$WORK/game.err" ] || fail "the game wrote to stderr: $(cat "$WORK/game.err")"
note "QUIT: exit code 0"
