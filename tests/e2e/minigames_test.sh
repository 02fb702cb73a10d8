# The real game's two minigames, reached through the unlocked minigame modes: screenshots of Kill
# Mario in play (lava and bridge, Bowser, the platform with Mario, the fireball icons, the time; a
# launched fireball and one icon fewer) and of Stop the Disk (the turning disk, the arrow at x 400,
# the time; after a press the arrow at 380 and the disk standing still). Escape ends the games and
# the results screen; Escape on the menu quits with exit code 0.
source "$PK_E2E_LIB"

start_xvfb
game_dir_copy
printf '1 1' >"$GAME/save.dat"
SHOTS="$WORK/shots"
mkdir -p "$SHOTS"

# The game's image over the black screen, its mask colour left out: what a masked drawing shows.
ref() { convert "$GAME/$1" -fill black -opaque magenta "$WORK/ref-$1.png"; echo "$WORK/ref-$1.png"; }
LAVA=$(ref lava.bmp); BRIDGE=$(ref bridge.bmp); BOWSER=$(ref bowsera.bmp); FIRE=$(ref fire.bmp)
ARROW=$(ref arrow.bmp); PLATFORM=$(ref marioplat.bmp)

# shows <shot> <ref.png> <x> <y>: the screenshot holds exactly the reference image at (x, y).
shows() {
  local size diff
  size=$(identify -format '%wx%h' "$2")
  diff=$(convert "$1" -crop "$size+$3+$4" +repage png:- | compare -metric AE - "$2" null: 2>&1)
  [ "${diff%% *}" = 0 ]
}
# count <shot> <WxH+X+Y> <colour>: pixels of exactly that colour in the region.
count() {
  convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
# lit <shot> <WxH+X+Y>: pixels in the region that are not black.
lit() {
  convert "$1" -crop "$2" +repage -fill white +opaque black -format '%[fx:int(mean*w*h+0.5)]' info:
}
timer_shown() { [ "$(count "$1" 150x24+10+10 white)" -gt 20 ]; }
in_kill_mario() { shows "$1" "$LAVA" 0 436 && timer_shown "$1"; }
in_stop_the_disk() { shows "$1" "$ARROW" 400 212 && timer_shown "$1"; }
on_menu() { [ "$(count "$1" 640x160+0+260 'rgb(120,120,120)')" -gt 50 ]; }
mario_chosen() { on_menu "$1" && [ "$(count "$1" 640x36+0+300 'rgb(200,200,255)')" -gt 20 ]; }
spin_chosen() { on_menu "$1" && [ "$(count "$1" 640x36+0+340 'rgb(200,200,255)')" -gt 20 ]; }
# The platform's top row, its left edge at x 100; empty when it is not there.
platform_y() {
  local y
  for y in $(convert "$1" -crop 1x420+104+40 +repage txt:- | awk -F'[,:]' 'NR > 1 && !/#000000/ {print $2 + 40}'); do
    shows "$1" "$PLATFORM" 100 "$y" && { echo "$y"; return; }
  done
}
# shot_until <name> <seconds> <check>: screenshots until one passes the check; prints its path.
shot_until() {
  local name=$1 deadline=$(( $(date +%s) + $2 )) check=$3 i=0 path
  while [ "$(date +%s)" -lt "$deadline" ]; do
    path="$SHOTS/$name-$i.png"; i=$((i + 1))
    screenshot "$path"
    if "$check" "$path"; then cp "$path" "$SHOTS/$name.png"; echo "$SHOTS/$name.png"; return 0; fi
  done
  return 1
}
# back_to_menu: Escape whatever is showing (a game, the results) until the menu is back.
back_to_menu() {
  local deadline=$(( $(date +%s) + 30 ))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    screenshot "$SHOTS/leaving.png"
    on_menu "$SHOTS/leaving.png" && return 0
    send_key Escape
    sleep 0.3
  done
  fail "the menu did not come back"
}

start_game
wait_window

note "MARIO ATTACK"
send_key Down
shot_until menu-mario 5 mario_chosen >/dev/null || fail "Down did not choose MARIO ATTACK"
send_key space
play=$(shot_until km-play 15 in_kill_mario) || fail "no Kill Mario frame within 15 s"
for x in 0 64 128 192 256 320 384 448 512 576; do shows "$play" "$LAVA" $x 436 || fail "no lava tile at x $x"; done
for x in 400 440 480 520 560 600; do shows "$play" "$BRIDGE" $x 300 || fail "no bridge tile at x $x"; done
[ "$(lit "$play" 400x136+0+300)" = 0 ] || fail "something between the bridge and the lava, left of x 400"
shows "$play" "$BOWSER" 500 196 || fail "Bowser is not standing on the bridge"
for x in 500 540 580; do shows "$play" "$FIRE" $x 10 || fail "no fireball icon at x $x"; done
py=$(platform_y "$play")
[ -n "$py" ] && [ "$py" -ge 100 ] && [ "$py" -le 410 ] || fail "no platform between y 100 and 400"
[ "$(lit "$play" 24x33+140+$((py - 33)))" -gt 200 ] || fail "no Mario standing on the platform at y $py"
note "scene ok, platform at y $py"

launched() { [ "$(lit "$1" 380x14+100+250)" -gt 50 ] && [ "$(lit "$1" 20x24+500+10)" = 0 ]; }
send_key space
fired=$(shot_until km-fired 3 launched) || fail "no fireball on its way at y 250, or its icon still shows"
shows "$fired" "$FIRE" 540 10 && shows "$fired" "$FIRE" 580 10 || fail "more than one icon went"
note "launch ok"
back_to_menu

note "SPIN ATTACK"
send_key Down Down
shot_until menu-spin 5 spin_chosen >/dev/null || fail "Down twice did not choose SPIN ATTACK"
send_key space
spin=$(shot_until sd-play 15 in_stop_the_disk) || fail "no Stop the Disk frame within 15 s"
[ "$(lit "$spin" 200x200+140+140)" -gt 25000 ] || fail "no disk at the centre"
sleep 0.2
screenshot "$SHOTS/sd-later.png"
in_stop_the_disk "$SHOTS/sd-later.png" || fail "the game ended too soon"
same_region "$spin" "$SHOTS/sd-later.png" 200x200+140+140 && fail "the disk does not turn"

stopped() { shows "$1" "$ARROW" 380 212 && [ "$(lit "$1" 20x56+476+212)" = 0 ] && timer_shown "$1"; }
send_key space
still=$(shot_until sd-stopped 3 stopped) || fail "the arrow did not move up to the disk after the press"
screenshot "$SHOTS/sd-stopped-later.png"
if stopped "$SHOTS/sd-stopped-later.png"; then
  same_region "$still" "$SHOTS/sd-stopped-later.png" 200x200+140+140 || fail "the disk turns after the press"
fi
note "press ok"
back_to_menu

send_key Escape
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
note "all ok; screenshots in $SHOTS"
