# The sound the real game makes, written to a file by SDL's disk driver: the song at the menu, audible,
# in stereo and unclipped; silence when motivati.xm is missing, or is a FIFO, a folder or a device,
# while the game runs on (a FIFO must not block start-up); and an output that cannot open: the message
# box with the error text and exit code 1 before any window opens. Every step waits for what it
# expects to see, with a generous deadline, rather than for a length of time.
source "$PK_E2E_LIB"

# raw_stat <file> <sox stats row> [trim args...]: the "Overall" column of one row of sox's stats.
raw_stat() {
  local file=$1 row=$2; shift 2
  sox -t raw -r 32000 -e signed-integer -b 16 -c 2 -L "$file" -n "$@" stats 2>&1 |
    awk -v row="$row" 'index($0, row) == 1 { print $4 }'
}

file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }
has_data() { [ "$(file_size "$1")" -ge "$2" ]; }
# audible <file> <seconds>: the file holds that much 32000 Hz stereo, and it is not near silence.
audible() {
  has_data "$1" $((128000 * $2)) || return 1
  local rms
  rms=$(raw_stat "$1" "RMS lev dB" trim 0 "$2")
  awk -v v="$rms" 'BEGIN { exit !(v != "-inf" && v > -45) }'
}

start_xvfb
game_dir_copy

note "the song at the menu"
audio="$WORK/menu.raw"
start_game SDL_AUDIODRIVER=disk SDL_AUDIO_DRIVER=disk SDL_DISKAUDIOFILE="$audio"
wait_window
until_true 60 audible "$audio" 3 ||
  fail "no audible song in the first 3 s of output ($(file_size "$audio") bytes so far)"
send_key Escape
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "Escape at the menu: exit code $EXIT_CODE"
[ $(( $(file_size "$audio") % 4 )) -eq 0 ] || fail "output is not whole 16-bit stereo frames"
rms=$(raw_stat "$audio" "RMS lev dB" trim 0 3)
peak=$(raw_stat "$audio" "Pk lev dB")
awk -v v="$peak" 'BEGIN { exit !(v < -0.5) }' || fail "the output clips (peak $peak dB)"
# Stereo, not one channel twice: the song pans its hats, arpeggio and echo.
side=$(raw_stat "$audio" "RMS lev dB" remix 1v1,2v-1)
awk -v v="$side" 'BEGIN { exit !(v != "-inf" && v > -60) }' || fail "left and right are identical (side RMS $side dB)"
note "menu audio: RMS $rms dB over the first 3 s, peak $peak dB, side $side dB"

for kind in missing fifo folder device; do
  note "motivati.xm $kind"
  rm -rf "$GAME/motivati.xm"
  case $kind in
    fifo) mkfifo "$GAME/motivati.xm" ;;
    folder) mkdir "$GAME/motivati.xm" ;;
    device) ln -s /dev/zero "$GAME/motivati.xm" ;;
  esac
  audio="$WORK/$kind.raw"
  start_game SDL_AUDIODRIVER=disk SDL_AUDIO_DRIVER=disk SDL_DISKAUDIOFILE="$audio"
  wait_window
  until_true 60 has_data "$audio" $((128000 * 2)) || fail "$kind: no audio output while the game runs"
  send_key Escape
  wait_exit
  [ "$EXIT_CODE" -eq 0 ] || fail "$kind: exit code $EXIT_CODE"
  cmp -s -n "$(file_size "$audio")" "$audio" /dev/zero || fail "$kind: output is not silent"
done
note "silent and running without a readable song"

note "an output that cannot open"
mkdir -p "$WORK/bin"
# Allegro shows message boxes with xmessage, which waits for a click: this one records its arguments
# and whether a game window exists at that moment, and returns at once.
cat >"$WORK/bin/xmessage" <<EOF
#!/bin/sh
for a in "\$@"; do printf '%s\036' "\$a"; done >"$WORK/xmessage.args"
{ xdotool search --onlyvisible --name '[Pp]ebbleknot'; xwininfo -root -children | grep ' 640x480+'; } \
  >"$WORK/xmessage.windows" 2>/dev/null
exit 0
EOF
chmod +x "$WORK/bin/xmessage"
rm -f "$WORK/xmessage.args"
# alsa with a device that exists nowhere, so this fails the same on a machine with a sound card.
start_game SDL_AUDIODRIVER=alsa SDL_AUDIO_DRIVER=alsa AUDIODEV=pk-no-such-device PATH="$WORK/bin:$PATH"
wait_exit 20
[ "$EXIT_CODE" -eq 1 ] || fail "exit code $EXIT_CODE when the output cannot open"
[ -f "$WORK/xmessage.args" ] || fail "no message box was shown; stdout: $(cat "$WORK/game.out")"
# The text is the last argument, its newline included ("|" keeps it from the command substitution).
text=$(awk 'BEGIN { RS = "\036" } { last = $0 } END { printf "%s|", last }' "$WORK/xmessage.args")
[ "$text" = "Error initializing output device.
|" ] || fail "message box text: [$text]"
[ ! -s "$WORK/xmessage.windows" ] || fail "a window was open before the message: $(cat "$WORK/xmessage.windows")"
note "message box and exit 1 before any window"
