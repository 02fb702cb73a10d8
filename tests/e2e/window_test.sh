# The real binary: its full-screen 640x480 window titled "Pebbleknot", Escape ending it with 0, and the
# graphics failure with no X display at all.
source "$PK_E2E_LIB"

start_xvfb
game_dir_copy
start_game
wait_window
id=$(game_window)
[ "$(xprop -id "$id" WM_NAME)" = 'WM_NAME(STRING) = "Pebbleknot"' ] || fail "window title: $(xprop -id "$id" WM_NAME)"
xwininfo -root -children | grep ' 640x480+0+0' | grep -q -v Pebbleknot || fail "no 640x480 full-screen window"
full=$(xwininfo -root -children | awk '/ 640x480\+0\+0/ {print $1; exit}')
xwininfo -id "$full" | grep -q 'Override Redirect State: yes' || fail "the 640x480 window is not full-screen"
screenshot "$WORK/shot.png"
[ "$(identify -format %wx%h "$WORK/shot.png")" = 640x480 ] || fail "screenshot size"
send_key Escape
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "Escape: exit code $EXIT_CODE"
note "window, title and Escape ok"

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
