# Smashing on the real binary: NEW GAME, the intro closed, peasants found on real screenshots and
# struck with real key presses as they reach the attack window. Right after a smash the screen must
# show the "HIT" word over the troll, the gore burst, a changed score and the health bar; right after a
# second smash in a row, the combo counter. The run is then left with Escape through the game-over and
# results screens, and the menu's Escape ends the game with 0.
source "$PK_E2E_LIB"

start_xvfb
game_dir_copy
start_game
wait_window

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# count <png> <WxH+X+Y> <fx condition>: pixels of the region for which the condition holds.
count() {
  convert "$1" -crop "$2" +repage -fx "($3) ? 1 : 0" -format '%[fx:round(mean*w*h)]' info:
}
# The banner's red (220,0,50) and the bursts' dark red (128,0,0), still strong, over the sky or the hill;
# the only colours of the art that pass these are the peasants' shirts, kept out by their exact values
# (rotated drawing keeps colours exact).
not_shirt='!(abs(r-196/255)<0.002 && abs(g-58/255)<0.002) && !(abs(r-143/255)<0.002 && abs(g-32/255)<0.002)'
hit_word='r > 0.7 && g < 0.35 && b < 0.5 && r-g > 0.4 && '"$not_shirt"
gore='r > 0.3 && r < 0.72 && g < 0.3 && b < 0.3 && r-g > 0.3 && '"$not_shirt"

# peasant_edge <png>: screen x of the left edge of the nearest walking peasant right of the troll:
# its shirt (196,58,58) is found column by column in the band above the ground, at least 6 pixels
# a column (a smashed peasant's shirt and the far hills' roofs have fewer).
peasant_edge() {
  convert "$1" -crop 330x200+310+240 +repage -fill white -opaque 'rgb(196,58,58)' -fill black +opaque white \
      -colorspace gray -depth 16 -scale 330x1! -compress none pgm:- |
    awk 'NR > 3 { for (i = 1; i <= NF; i++) { if ($i * 200 / 65535 >= 6) { print 310 + n - 24; exit } n++ } }'
}

# The menu's NEW GAME, then the intro (white text on black) closed by a new press.
intro_shown() { screenshot "$WORK/intro.png" && [ "$(pixel "$WORK/intro.png" 5 5)" = "0,0,0" ]; }
start_run() {
  send_key space
  until_true 10 intro_shown || fail "no intro after NEW GAME"
  xdotool keydown space; sleep 0.05; xdotool keyup space
  start=$(now_ms)
  sleep 3.6  # the run-in: the troll runs onto the screen
}
# The menu: black at the corner, the logo in its band.
menu_shown() {
  screenshot "$WORK/menu.png" && [ "$(pixel "$WORK/menu.png" 5 5)" = "0,0,0" ] &&
    [ "$(count "$WORK/menu.png" 640x100+0+120 'r+g+b > 0.3')" -ge 1000 ]
}
# Escape through the run's end, the game over and the results, until the menu is back.
back_to_menu() {
  local i
  for i in $(seq 1 30); do
    menu_shown && return 0
    send_key Escape
    sleep 0.5
  done
  fail "the menu did not come back"
}
start_run

# Until the first checkpoint (11.7 s into the run) the view scrolls at 200 and peasants walk at 100
# pixels per second: on the screen they come 300 pixels a second closer. Presses go on until one smash
# has been caught with its burst a moment later, and one right after which the combo counter shows.
combo_counter='r-g > 0.15 && r-b > 0.1'
pre="$WORK/pre.png"
hit="" combo=""
screenshot "$WORK/before.png"
# A slow machine can take its screenshots too late for two smashes in a row before the checkpoint:
# then the run is left and played again, up to three runs.
for attempt in 1 2 3; do
if [ "$attempt" -gt 1 ]; then
  [ -n "$hit" ] && [ -n "$combo" ] && break
  echo "run $attempt: no combo caught yet"
  back_to_menu
  start_run
fi
while [ $(( $(now_ms) - start )) -lt 11000 ] && [ -z "$hit" -o -z "$combo" ]; do
  a=$(now_ms); screenshot "$pre"; b=$(now_ms)
  x=$(peasant_edge "$pre")
  [ -n "$x" ] || continue
  wait_ms=$(( (x - 295) * 1000 / 300 - ($(now_ms) - (a + b) / 2) ))
  [ "$wait_ms" -ge 1000 ] && continue
  [ "$wait_ms" -gt 0 ] && sleep "$(printf '0.%03d' "$wait_ms")"
  xdotool keydown space
  screenshot "$WORK/smash.png"
  xdotool keyup space
  if same_region "$pre" "$WORK/smash.png" 200x24+0+10; then  # the score did not change: a BAD
    echo "press at $(( $(now_ms) - start )) ms, peasant at $x: BAD"
    continue
  fi
  echo "press at $(( $(now_ms) - start )) ms, peasant at $x: smash"
  if [ -z "$hit" ]; then
    # The burst flies off the screen within about half a second: on a loaded machine a screenshot can
    # come late, so a few are taken and the first with the burst in view is kept.
    for i in 1 2 3 4 5; do
      screenshot "$WORK/shot-gore.png"
      [ "$(count "$WORK/shot-gore.png" 400x380+240+50 "$gore")" -ge 8 ] && break
    done
    cp "$WORK/smash.png" "$WORK/shot-hit.png"
    cp "$pre" "$WORK/shot-before-hit.png"
    hit=1
  fi
  if [ -z "$combo" ] && [ "$(count "$WORK/smash.png" 200x36+220+180 "$combo_counter")" -ge 20 ]; then
    cp "$WORK/smash.png" "$WORK/shot-combo.png"
    combo=1
  fi
done
done
[ -n "$hit" ] || fail "no smash before the first checkpoint"
[ -n "$combo" ] || fail "no smash showed the combo counter before the first checkpoint"
mkdir -p "$PK_TEST_TMP/smash-shots" && cp "$WORK"/shot-*.png "$PK_TEST_TMP/smash-shots/"
note "smashes caught; shots in $PK_TEST_TMP/smash-shots"

shot="$WORK/shot-hit.png"
n=$(count "$shot" 50x290+305+150 "$hit_word"); [ "$n" -ge 15 ] || fail "no HIT word over the troll ($n pixels)"
n=$(count "$WORK/shot-before-hit.png" 50x290+305+150 "$hit_word"); [ "$n" -eq 0 ] || fail "a HIT word before the smash ($n pixels)"
n=$(count "$WORK/shot-gore.png" 400x380+240+50 "$gore"); [ "$n" -ge 8 ] || fail "no gore burst after the smash ($n pixels)"
n=$(count "$WORK/before.png" 400x380+240+50 "$gore"); [ "$n" -eq 0 ] || fail "gore before any smash ($n pixels)"
n=$(count "$shot" 190x24+10+10 'r < 0.05 && g < 0.05 && b < 0.05'); [ "$n" -ge 30 ] || fail "no score text ($n black pixels)"
red=$(convert "$GAME/barred.bmp" -format '%[pixel:p{2,7}]' info:)
n=$(convert "$shot" -crop 150x14+426+445 +repage -fill white -opaque "$red" -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:)
[ "$n" -ge 100 ] || fail "no red health segments ($n pixels of $red)"
n=$(count "$shot" 55x24+585+442 'abs(r) < 0.01 && abs(g-100/255) < 0.01 && b < 0.01'); [ "$n" -ge 10 ] || fail "no health percentage ($n pixels)"
n=$(count "$WORK/before.png" 200x36+220+180 "$combo_counter"); [ "$n" -eq 0 ] || fail "a combo counter before any smash ($n pixels)"
note "HIT, gore, score, health bar and combo counter on the screen"

# Escape leaves the run; after the game-over fade the results screen closes on Escape, and the menu's
# Escape ends the game: each press takes one step, so pressing until the game has gone walks the path.
for i in $(seq 1 30); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  send_key Escape
  sleep 0.5
done
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after leaving the run"
note "left through game over, results and the menu"
