# Where a recording may go: a FIFO, a directory, a device, the save (by name or through a link) and a
# data file are refused at once, before any window, by the game and by the replay tool, and the save
# stays byte for byte; a recording on a disk that fills up during the game loses nothing of the game,
# keeps its start and says what was lost, with its own exit code.
source "$PK_E2E_LIB"
: "${PK_REPLAY_TOOL:?}" "${PK_REPLAYS:?}"
start_xvfb
game_dir_copy
printf '1 1' >"$GAME/save.dat"
cp "$GAME/save.dat" "$WORK/save.before"
mkfifo "$GAME/fifo.pkrec"
mkdir "$GAME/dir.pkrec"
ln -s save.dat "$GAME/link.pkrec"
ln -s "$GAME/save.dat" "$WORK/outside-link.pkrec"
rec=$(ls "$PK_REPLAYS"/*.pkrec | head -n 1)

save_kept() { cmp -s "$WORK/save.before" "$GAME/save.dat" || fail "$1: save.dat changed: $(od -c "$GAME/save.dat")"; }

# refused <what> <target> <message part> <command...>: exit 4 at once (no hang), a message naming the
# target and the reason, no window, the save as it was.
refused() {
  local what=$1 target=$2 why=$3 code; shift 3
  ( cd "$GAME" && exec env SDL_AUDIODRIVER=dummy SDL_AUDIO_DRIVER=dummy timeout 20 "$@" >"$WORK/r.out" 2>"$WORK/r.err" ); code=$?
  [ "$code" -ne 124 ] || fail "$what: hung"
  [ "$code" -eq 4 ] || fail "$what: exit code $code, not 4: $(cat "$WORK/r.err")"
  grep -qF "$target" "$WORK/r.err" && grep -q "$why" "$WORK/r.err" ||
    fail "$what: the message names neither the file nor \"$why\": $(cat "$WORK/r.err")"
  [ -z "$(game_window)" ] || fail "$what: a window was opened"
  save_kept "$what"
}
for game in ./pebbleknot "$PK_REPLAY_TOOL $rec"; do
  refused "$game to a FIFO" fifo.pkrec FIFO env PEBBLEKNOT_RECORD=fifo.pkrec $game
  refused "$game to a directory" dir.pkrec directory env PEBBLEKNOT_RECORD=dir.pkrec $game
  refused "$game to /dev/full" /dev/full device env PEBBLEKNOT_RECORD=/dev/full $game
  refused "$game to save.dat" save.dat "save.dat" env PEBBLEKNOT_RECORD=save.dat $game
  refused "$game to a link to save.dat" link.pkrec "save.dat" env PEBBLEKNOT_RECORD=link.pkrec $game
  refused "$game to a link from elsewhere" outside-link.pkrec "save.dat" env PEBBLEKNOT_RECORD="$WORK/outside-link.pkrec" $game
  refused "$game to a data file" logo.bmp "logo.bmp" env PEBBLEKNOT_RECORD=logo.bmp $game
done
refused "the tool's final frame to a FIFO" fifo.pkrec FIFO "$PK_REPLAY_TOOL" "$rec" --final-frame fifo.pkrec
refused "the tool's final frame to save.dat" save.dat save.dat "$PK_REPLAY_TOOL" "$rec" --final-frame save.dat
cmp -s "$PK_GAME_DIR/logo.bmp" "$GAME/logo.bmp" || fail "logo.bmp changed"
note "refused targets: exit 4 at once, the save and the data files as they were"

# A full disk: a file system of 8 KiB with one 4 KiB page free, in a mount namespace of the game's
# own (the machine's own mounts are untouched). The menu writes a few KiB of samples a second.
full="$WORK/full"
mkdir "$full"
if ! unshare -m sh -c "mount -t tmpfs -o size=8k tmpfs '$full'" 2>/dev/null; then
  note "SKIP the full disk: no mount namespace here"
  exit 0
fi
( cd "$GAME" && exec unshare -m sh -c "mount -t tmpfs -o size=8k tmpfs '$full' && head -c 4096 /dev/zero >'$full/fill' &&
    exec env SDL_AUDIODRIVER=dummy SDL_AUDIO_DRIVER=dummy PEBBLEKNOT_RECORD='$full/game.pkrec' ./pebbleknot" \
    >"$WORK/game.out" 2>"$WORK/game.err" ) &
GAME_PID=$!
wait_window
# The disk is full once the recording stopped at the free page (seen through the game's own root).
disk_full() { [ "$(stat -c %s "/proc/$GAME_PID/root$full/game.pkrec")" -ge 4096 ]; }
until_true 30 disk_full || fail "the recording never filled the disk"
cp "/proc/$GAME_PID/root$full/game.pkrec" "$WORK/kept.pkrec"
wait_screen 10 drawn || fail "the game stopped drawing once the disk was full"
press Escape 10 game_ended || fail "the game did not quit by Escape with its recording's disk full"
wait_exit
[ "$EXIT_CODE" -eq 5 ] || fail "exit code $EXIT_CODE, not 5, for a recording that was cut short"
grep -q "recording $full/game.pkrec is incomplete: 4096 of its [0-9]* bytes were written (the game's first [0-9.]* s): No space left on device" \
  "$WORK/game.err" || fail "no word of what was lost: $(cat "$WORK/game.err")"
grep -q "^flips [0-9]*" "$WORK/game.err" || fail "the game did not end as after QUIT"
# What was kept is the start of the game, as a replay shows: it plays until the kept samples end.
( cd "$GAME" && timeout 60 "$PK_REPLAY_TOOL" "$WORK/kept.pkrec" >/dev/null 2>"$WORK/kept.err" ); code=$?
[ "$code" -eq 3 ] && grep -q "ended before the game did" "$WORK/kept.err" ||
  fail "the kept start does not replay: exit $code: $(cat "$WORK/kept.err")"
save_kept "full disk"
note "a full disk: the game went on, exit 5 with what was kept, and the kept start replays"
