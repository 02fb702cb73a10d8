# The player's options through the real launcher, laid out as installed, on a 1920x1080 screen:
# --help, --version and refused options answered without the game; --window a 640x480 window and no
# full-screen one; --window --scale 2 a 1280x960 window showing the 1x menu with every pixel doubled;
# --scale auto full screen with the largest whole multiple centred on black; --no-sound playing where
# SDL has no usable audio driver (and, without it, the failure pointing at the option); --max-fps 60
# keeping the menu under a quarter of a core, read from /proc.
source "$PK_E2E_LIB"

: "${PK_LAUNCHER:?PK_LAUNCHER must point at packaging/pebbleknot.sh}"
PREFIX="$WORK/prefix"
mkdir -p "$PREFIX/games" "$PREFIX/lib/games/pebbleknot" "$PREFIX/share/games/pebbleknot" "$WORK/home"
cp "$PK_LAUNCHER" "$PREFIX/games/pebbleknot"
cp "$PK_GAME_DIR/pebbleknot" "$PREFIX/lib/games/pebbleknot/pebbleknot"
cp "$PK_GAME_DIR"/*.bmp "$PK_GAME_DIR"/*.ttf "$PK_GAME_DIR"/*.xm "$PK_GAME_DIR"/*.mp3 "$PREFIX/share/games/pebbleknot/"

# launch [env assignments...] -- [options...]: the installed launcher, its game as GAME_PID.
launch() {
  local vars=()
  while [ "$1" != -- ]; do vars+=("$1"); shift; done; shift
  ( cd / && exec env HOME="$WORK/home" SDL_AUDIODRIVER=dummy SDL_AUDIO_DRIVER=dummy "${vars[@]}" \
      sh "$PREFIX/games/pebbleknot" "$@" >"$WORK/game.out" 2>"$WORK/game.err" ) &
  GAME_PID=$!
}

# quit: Escape on the menu ends the game with 0.
quit() {
  # No window manager gives a window the keyboard: it is given here (the full screen grabs it itself).
  xdotool windowfocus "$(game_window)" 2>/dev/null
  press Escape 10 game_ended || fail "$1: Escape did not end the game"
  wait_exit
  [ "$EXIT_CODE" -eq 0 ] || fail "$1: exit code $EXIT_CODE; stderr: $(cat "$WORK/game.err")"
}

# game_geometry: "WxH+X+Y" of the window titled Pebbleknot.
game_geometry() { xwininfo -root -children | awk '/"Pebbleknot"/ { print $(NF - 1); exit }'; }
geometry_is() { [ "$(game_geometry)" = "$1" ]; }

# ---- Answered by the launcher alone.
sh "$PK_LAUNCHER" --help >"$WORK/help.out" 2>"$WORK/help.err" || fail "--help: exit code $?"
for opt in --window --scale --no-sound --max-fps --help --version; do
  grep -q -- "$opt" "$WORK/help.out" || fail "--help does not mention $opt"
done
[ "$(sh "$PK_LAUNCHER" --version)" = "pebbleknot 0.1.0" ] || fail "--version: $(sh "$PK_LAUNCHER" --version)"
for bad in "--fullscreen" "--scale" "--scale 0" "--scale 2.5" "--max-fps 0" "--max-fps=fast" "window"; do
  # shellcheck disable=SC2086
  sh "$PK_LAUNCHER" $bad >"$WORK/bad.out" 2>"$WORK/bad.err"
  code=$?
  [ "$code" -eq 2 ] || fail "'$bad': exit code $code"
  [ ! -s "$WORK/bad.out" ] && grep -q '^Usage: pebbleknot' "$WORK/bad.err" || fail "'$bad': no usage on stderr"
done
[ ! -e "$WORK/home/.local" ] || fail "an answered or refused option still set up the player's folder"
note "help, version and refused options ok"

start_xvfb 1920x1080x24

# ---- A window at 1x; a bad value given straight in the environment is left out with a line.
launch PEBBLEKNOT_MAX_FPS=fast -- --window
until_true 20 geometry_is 640x480+0+0 || fail "--window: the game's window is $(game_geometry)"
wait_screen 20 drawn || fail "--window: nothing drawn"
[ "$(xwininfo -root -children | grep -c 'x[0-9]*+0+0')" -eq 1 ] || fail "--window: other windows were mapped: $(xwininfo -root -children)"
id=$(game_window)
xwininfo -id "$id" | grep -q 'Override Redirect State: no' || fail "--window: the window is override-redirect"
grep -q 'ignoring PEBBLEKNOT_MAX_FPS=fast' "$WORK/game.err" || fail "no line for the bad value: $(cat "$WORK/game.err")"
# The menu once it is still: two screenshots a moment apart agree.
menu_still() { screenshot "$WORK/menu-a.png"; sleep 0.3; screenshot "$WORK/menu-b.png"; same_region "$WORK/menu-a.png" "$WORK/menu-b.png" 640x480+0+0; }
until_true 20 menu_still || fail "--window: the menu never stood still"
convert "$WORK/menu-a.png" -crop 640x480+0+0 +repage "$WORK/menu1x.png"
quit "--window"
note "--window ok"

# ---- Twice as large in a window: the 1x menu with each pixel a 2x2 block.
convert "$WORK/menu1x.png" -sample 200% "$WORK/menu2x.png"
launch -- --window --scale 2
until_true 20 geometry_is 1280x960+0+0 || fail "--window --scale 2: the game's window is $(game_geometry)"
doubled() { convert "$1" -crop 1280x960+0+0 +repage "$WORK/got2x.png" && same_region "$WORK/got2x.png" "$WORK/menu2x.png" 1280x960+0+0; }
wait_screen 20 doubled ||
  fail "--window --scale 2: $(differing "$WORK/got2x.png" "$WORK/menu2x.png" 1280x960+0+0) pixels differ from the doubled menu"
quit "--window --scale 2"
note "--window --scale 2 ok"

# ---- Full screen, the largest whole multiple that fits (2 on 1080 lines), centred on black.
launch -- --scale auto
# Allegro's full screen is an override-redirect window over the whole screen beside its titled one.
full_screen() { xwininfo -root -children | grep -q ' 1920x1080+0+0'; }
until_true 20 full_screen || fail "--scale auto: no full-screen window; $(xwininfo -root -children | grep x)"
centred() { convert "$1" -crop 1280x960+320+60 +repage "$WORK/gotauto.png" && same_region "$WORK/gotauto.png" "$WORK/menu2x.png" 1280x960+0+0; }
wait_screen 20 centred ||
  fail "--scale auto: $(differing "$WORK/gotauto.png" "$WORK/menu2x.png" 1280x960+0+0) pixels differ from the doubled menu at 320,60"
# The border: the whole screen but the picture is black.
[ "$(count_colour "$SHOT" 1920x60+0+0 0,0,0)" -eq $((1920 * 60)) ] &&
  [ "$(count_colour "$SHOT" 1920x60+0+1020 0,0,0)" -eq $((1920 * 60)) ] &&
  [ "$(count_colour "$SHOT" 320x960+0+60 0,0,0)" -eq $((320 * 960)) ] &&
  [ "$(count_colour "$SHOT" 320x960+1600+60 0,0,0)" -eq $((320 * 960)) ] || fail "--scale auto: the border is not black"
quit "--scale auto"
note "--scale auto ok"

# ---- No usable audio driver: without --no-sound the message box (recorded, returning at once), exit 1
# and a line pointing at the option; with it the game plays and quits with 0.
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xmessage" <<EOT
#!/bin/sh
for a in "\$@"; do printf '%s\036' "\$a"; done >"$WORK/xmessage.args"
exit 0
EOT
chmod +x "$WORK/bin/xmessage"
launch SDL_AUDIODRIVER=pk-no-such-driver SDL_AUDIO_DRIVER=pk-no-such-driver PATH="$WORK/bin:$PATH" --
wait_exit 20
[ "$EXIT_CODE" -eq 1 ] || fail "no audio driver: exit code $EXIT_CODE"
grep -q 'Error initializing output device.' "$WORK/xmessage.args" || fail "no audio driver: no message box"
grep -q -- '--no-sound' "$WORK/game.err" || fail "no audio driver: stderr does not point at --no-sound: $(cat "$WORK/game.err")"
launch SDL_AUDIODRIVER=pk-no-such-driver SDL_AUDIO_DRIVER=pk-no-such-driver PATH="$WORK/bin:$PATH" -- --no-sound --window
until_true 20 geometry_is 640x480+0+0 || fail "--no-sound: no window; stderr: $(cat "$WORK/game.err")"
wait_screen 20 same_region "$WORK/menu1x.png" 640x480+0+0 || fail "--no-sound: the menu differs"
quit "--no-sound"
note "--no-sound ok"

# ---- A frame limit: the processor time the game takes at the menu, from /proc, over two seconds.
# cpu_ticks <pid>: user plus system time so far, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
menu_share() {  # the share of one core the game takes at the menu, in percent
  local t0 t1 w0 w1
  until_true 20 geometry_is 640x480+0+0 || fail "no window; stderr: $(cat "$WORK/game.err")"
  wait_screen 20 same_region "$WORK/menu1x.png" 640x480+0+0 || fail "the menu differs"
  t0=$(cpu_ticks "$GAME_PID"); w0=$(date +%s%N)
  sleep 2
  t1=$(cpu_ticks "$GAME_PID"); w1=$(date +%s%N)
  echo $(( (t1 - t0) * 100 * 1000000000 / ($(getconf CLK_TCK) * (w1 - w0)) ))
}
launch -- --window --max-fps 60
share=$(menu_share)
quit "--max-fps 60"
launch -- --window
unlimited=$(menu_share)
quit "no frame limit"
note "the menu takes ${share}% of a core at 60 frames a second, ${unlimited}% without a limit"
[ "$share" -lt 25 ] || fail "--max-fps 60: the menu takes ${share}% of a core"
