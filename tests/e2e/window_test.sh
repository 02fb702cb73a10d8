# The real binary: its full-screen 640x480 window titled "Pebbleknot" showing the logo in its exact
# colours (from the game's 24-bit file and from an 8-bit one), Escape ending it with 0, and the graphics
# failures: no X display at all, and a screen another full-screen program holds (message box, exit 1).
source "$PK_E2E_LIB"

start_xvfb
game_dir_copy

# logo_matches <png> <bmp> [fuzz]: the menu shows the image, centred at x 320 and y 120, exactly or
# with every colour within the fuzz (a percentage).
logo_matches() {
  local w h
  read -r w h < <(identify -format '%w %h\n' "$2")
  convert "$2" "$WORK/logo-file.png" || return 1
  convert "$1" -alpha off -crop "${w}x${h}+$((320 - w / 2))+120" +repage "$WORK/logo-shot.png" || return 1
  [ "$(compare -fuzz "${3:-0}%" -metric AE "$WORK/logo-shot.png" "$WORK/logo-file.png" null: 2>&1)" = 0 ]
}

start_game
wait_window
id=$(game_window)
[ "$(xprop -id "$id" WM_NAME)" = 'WM_NAME(STRING) = "Pebbleknot"' ] || fail "window title: $(xprop -id "$id" WM_NAME)"
xwininfo -root -children | grep ' 640x480+0+0' | grep -q -v Pebbleknot || fail "no 640x480 full-screen window"
full=$(xwininfo -root -children | awk '/ 640x480\+0\+0/ {print $1; exit}')
xwininfo -id "$full" | grep -q 'Override Redirect State: yes' || fail "the 640x480 window is not full-screen"
wait_screen 20 logo_matches "$GAME/logo.bmp" ||
  fail "the logo's colours on the screen differ from logo.bmp in $(differing "$SHOT" "$WORK/logo-file.png" 590x122+25+120) pixels"
[ "$(identify -format %wx%h "$SHOT")" = 640x480 ] || fail "screenshot size"
press Escape 10 game_ended || fail "Escape did not end the game"
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "Escape: exit code $EXIT_CODE"
note "window, title, logo colours and Escape ok"

# An 8-bit logo with a full palette is converted to the screen's colours too, its palette entry 0
# included (that entry is an ordinary colour, not a transparent one). Allegro keeps palettes at 6 bits
# a channel, so each colour may be off by up to 3 steps of 255.
convert "$PK_GAME_DIR/logo.bmp" -colors 256 -type Palette -compress None BMP3:"$GAME/logo.bmp"
# 8 bits a pixel, the pixels right after a palette of 256 entries.
[ "$(identify -format %z "$GAME/logo.bmp")" = 8 ] && [ "$(od -An -tu4 -j10 -N4 "$GAME/logo.bmp")" -eq 1078 ] ||
  fail "no 8-bit logo with a full palette: $(identify "$GAME/logo.bmp")"
start_game
wait_window
wait_screen 20 logo_matches "$GAME/logo.bmp" 3 || fail "the 8-bit logo's colours differ on the screen"
press Escape 10 game_ended || fail "Escape did not end the game"
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "Escape with the 8-bit logo: exit code $EXIT_CODE"
cp "$PK_GAME_DIR/logo.bmp" "$GAME/logo.bmp"
note "8-bit logo ok"

# No X display: the message on stderr, exit code 1, no crash.
env -u DISPLAY bash -c "cd '$GAME' && ./pebbleknot" >"$WORK/nodisp.out" 2>"$WORK/nodisp.err"
code=$?
[ "$code" -eq 1 ] || fail "without a display: exit code $code; stderr: $(cat "$WORK/nodisp.err")"
grep -q 'Unable to set any graphic mode' "$WORK/nodisp.err" || fail "without a display: stderr was: $(cat "$WORK/nodisp.err")"
DISPLAY=:1999 bash -c "cd '$GAME' && ./pebbleknot" >"$WORK/bad.out" 2>"$WORK/bad.err"
code=$?
[ "$code" -eq 1 ] || fail "with an unreachable display: exit code $code"
grep -q 'Unable to set any graphic mode' "$WORK/bad.err" || fail "with an unreachable display: stderr was: $(cat "$WORK/bad.err")"
note "no display ok"

# A second copy cannot take the screen the first holds (its keyboard is grabbed): the real message box
# (xmessage, with its arguments recorded on the way) says so, the program waits for it and ends with 1,
# and the first copy plays on.
start_game
wait_window
first=$GAME_PID
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xmessage" <<EOT
#!/bin/sh
for a in "\$@"; do printf '%s\036' "\$a"; done >"$WORK/xmessage.args"
exec /usr/bin/xmessage "\$@"
EOT
chmod +x "$WORK/bin/xmessage"
start_game PATH="$WORK/bin:$PATH"
second=$GAME_PID
until_true 20 xdotool search --class Xmessage >/dev/null || fail "no message box appeared; stderr: $(cat "$WORK/game.err")"
text=$(awk 'BEGIN { RS = "\036" } { last = $0 } END { printf "%s|", last }' "$WORK/xmessage.args")
case "$text" in
  "Unable to set any graphic mode
"?*"
|") ;;
  *) fail "message box text: [$text]" ;;
esac
kill -0 "$second" 2>/dev/null || fail "the second copy did not wait for its message box"
[ "$(xwininfo -root -children | grep -c ' 640x480+0+0')" -eq 1 ] || fail "the second copy left a full-screen window"
GAME_PID=$first
press Escape 10 game_ended || fail "the first copy did not end on Escape"
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "the first copy: exit code $EXIT_CODE"
GAME_PID=$second
box=$(xdotool search --class Xmessage | head -n 1)
xdotool mousemove --window "$box" 5 5 key Return
wait_exit 20
[ "$EXIT_CODE" -eq 1 ] || fail "the second copy: exit code $EXIT_CODE after its message box"
note "graphics failure ok"
