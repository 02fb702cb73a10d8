# The real troll run: NEW GAME and the intro's action press start it; a few seconds in, the screen
# shows the sky's gradient, the far hills, the green hill with its dark outline, clouds and the troll
# standing on the slope; Escape ends the run, the results give way to the menu, and QUIT exits with 0.
source "$PK_E2E_LIB"

# count_colour <png> <WxH+X+Y> <r,g,b>: pixels of exactly that colour inside the region.
count_colour() {
  convert "$1" -crop "$2" +repage -alpha off -fill black +opaque "rgb($3)" -fill white -opaque "rgb($3)" \
    -format "%[fx:round(mean*w*h)]" info:
}

# at_least <n> <png> <region> <what> <r,g,b>...: pixels of any of the colours inside the region.
at_least() {
  local want=$1 png=$2 region=$3 what=$4 n=0 c k
  shift 4
  for c in "$@"; do
    k=$(count_colour "$png" "$region" "$c") || fail "cannot count $what"
    n=$((n + k))
  done
  [ "$n" -ge "$want" ] || fail "$what: $n pixels of ($*) in $region, expected at least $want"
  note "$what: $n pixels"
}

start_xvfb
game_dir_copy
start_game
wait_window
screenshot "$WORK/menu.png"

send_key space  # NEW GAME
sleep 1
screenshot "$WORK/intro.png"
same_region "$WORK/menu.png" "$WORK/intro.png" 640x480+0+0 && fail "NEW GAME did not leave the menu"
send_key space  # leaves the intro: the run starts
# The run-in takes 3.5 s; from then on the troll stands at its place (left edge at 220) on the rising
# slope, until peasants getting past have cost all health about 5 s in.
troll_in_place() {
  import -window root "$WORK/run.png" &&
    [ "$(count_colour "$WORK/run.png" 150x200+200+230 119,115,154)" -ge 300 ] &&
    [ "$(count_colour "$WORK/run.png" 200x480+0+0 119,115,154)" -lt 50 ]
}
sleep 3.3
until_true 4 troll_in_place || fail "the troll never stood at its place on the hill"
cp "$WORK/run.png" "$PK_TEST_TMP/run-screenshot.png"

# Escape ends the run on its release; the game-over fade and the results follow. It is sent at once,
# before the screenshot is read: a few seconds later peasants getting past end the run by themselves,
# and an Escape that reached the results then would close them.
results_shown() {  # the white "RESULTS" heading at the top of a black screen
  import -window root "$WORK/results.png" &&
    [ "$(pixel "$WORK/results.png" 2 2)" = "0,0,0" ] &&
    [ "$(count_colour "$WORK/results.png" 640x36+0+10 255,255,255)" -ge 50 ]
}
send_key Escape
until_true 15 results_shown || fail "Escape did not lead to the results"

# The sky: row 0 in the top colour and row 240 one step short of half-way, in some column no cloud covers.
sky=0
for x in 5 45 85 125 165 205 245 285 325 365 405 445 485 525 565 605 635; do
  if [ "$(pixel "$WORK/run.png" "$x" 0)" = "192,229,229" ] && [ "$(pixel "$WORK/run.png" "$x" 240)" = "186,217,226" ]; then
    sky=$((sky + 1))
  fi
done
[ "$sky" -ge 3 ] || fail "the sky gradient shows in only $sky of 17 columns"
note "sky gradient in $sky columns"

at_least 3000 "$WORK/run.png" 640x230+0+250 "far hills" 114,171,148 164,203,195 134,187,159 155,201,170
at_least 900 "$WORK/run.png" 640x150+0+330 "the hill's dark outline" 0,128,0
at_least 3000 "$WORK/run.png" 640x140+0+340 "the hill's ground" 0,160,0
at_least 600 "$WORK/run.png" 640x260+0+0 "clouds" 221,230,242 240,245,251
at_least 300 "$WORK/run.png" 150x200+200+230 "the troll" 119,115,154

# A press leaves the results for the menu.
send_key space

until_true 10 bash -c "import -window root '$WORK/back.png' && convert '$WORK/menu.png' -crop 640x200+0+250 +repage '$WORK/m.png' && convert '$WORK/back.png' -crop 640x200+0+250 +repage '$WORK/b.png' && [ \"\$(compare -metric AE '$WORK/m.png' '$WORK/b.png' null: 2>&1)\" = 0 ]" ||
  fail "the menu did not come back after the run"
note "back on the menu"

send_key Down Down Down space  # QUIT
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "QUIT after a run: exit code $EXIT_CODE"
note "QUIT after a run ok"
