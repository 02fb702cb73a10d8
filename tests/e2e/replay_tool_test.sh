# The headless replay tool: every regression game under tests/replays/ replays to its expected summary;
# a replay recorded again is the same file byte for byte; bad recordings get a message and a non-zero
# exit, never a crash or a hang, from the tool and from the game itself.
source "$PK_E2E_LIB"
: "${PK_REPLAY_TOOL:?}" "${PK_REPLAYS:?}"
game_dir_copy
rm -f "$GAME/save.dat"

# replay <recording> [tool options...]: in a fresh copy of the game folder, as a player's folder would be.
replay() {
  local rec=$1; shift
  rm -f "$GAME/save.dat"
  ( cd "$GAME" && timeout 300 "$PK_REPLAY_TOOL" "$rec" "$@" )
}

found=0
for rec in "$PK_REPLAYS"/*.pkrec; do
  [ -e "$rec" ] || continue
  found=$((found + 1))
  name=$(basename "$rec" .pkrec)
  replay "$rec" >"$WORK/$name.summary" 2>"$WORK/$name.err" || fail "$name: the tool failed: $(cat "$WORK/$name.err")"
  diff -u "$PK_REPLAYS/$name.summary" "$WORK/$name.summary" ||
    fail "$name: the game played differently from its recording (expected above, now below)"
  note "$name replays as recorded"
done
[ "$found" -gt 0 ] || fail "no regression games in $PK_REPLAYS"

# Recording a replay gives the very same recording.
first=$(ls "$PK_REPLAYS"/*.pkrec | head -n 1)
( export PEBBLEKNOT_RECORD="$WORK/again.pkrec"; replay "$first" >/dev/null 2>&1 ) || fail "re-recording failed"
cmp "$first" "$WORK/again.pkrec" || fail "a replay recorded again differs from its recording"
note "re-recorded replay is byte-identical"

# Bad recordings: the header's faults, a cut-off game, garbage, and things that are not files.
good_head=$(head -c 14 "$first" | od -An -tx1 | tr -d ' \n')
printf 'XKNOTREC\001\000\000\000\000\000' >"$WORK/magic.pkrec"
printf 'PKNOTREC\002\000\000\000\000\000' >"$WORK/version.pkrec"
head -c 9 "$first" >"$WORK/short.pkrec"
head -c 3000 "$first" >"$WORK/cut.pkrec"
head -c 20000 /dev/urandom >"$WORK/random.pkrec"
{ head -c 14 "$first"; head -c 5000 /dev/urandom; } >"$WORK/garbage.pkrec"
: >"$WORK/empty.pkrec"
mkdir "$WORK/dir.pkrec"
mkfifo "$WORK/fifo.pkrec"
[ -n "$good_head" ] || fail "cannot read the header of $first"
expect_refused() {  # <file> <exit code or "nonzero"> <message part>
  local code
  replay "$1" >"$WORK/bad.out" 2>"$WORK/bad.err"; code=$?
  [ "$code" -ne 124 ] || fail "$(basename "$1"): the tool hung"
  if [ "$2" = nonzero ]; then [ "$code" -ne 0 ] || fail "$(basename "$1"): exit code 0"
  else [ "$code" -eq "$2" ] || fail "$(basename "$1"): exit code $code, not $2"; fi
  [ "$code" -lt 128 ] || fail "$(basename "$1"): crashed with signal $((code - 128))"
  grep -q "$3" "$WORK/bad.err" || fail "$(basename "$1"): no message naming \"$3\": $(cat "$WORK/bad.err")"
}
expect_refused "$WORK/empty.pkrec" 4 "too short"
expect_refused "$WORK/short.pkrec" 4 "too short"
expect_refused "$WORK/magic.pkrec" 4 "magic"
expect_refused "$WORK/version.pkrec" 4 "version 2"
expect_refused "$WORK/dir.pkrec" 4 "cannot read"
expect_refused "$WORK/fifo.pkrec" 4 "cannot read"
expect_refused "$WORK/random.pkrec" 4 "magic"
expect_refused "$WORK/cut.pkrec" 3 "ended before the game did"
expect_refused "$WORK/garbage.pkrec" 3 "ended before the game did"
note "the tool refuses bad recordings"

# The game itself refuses a bad replay before it opens anything, and says why.
( cd "$GAME" && PEBBLEKNOT_REPLAY="$WORK/magic.pkrec" timeout 20 ./pebbleknot >/dev/null 2>"$WORK/game-bad.err" ); code=$?
[ "$code" -eq 4 ] || fail "the game: exit code $code for a bad recording"
grep -q magic "$WORK/game-bad.err" || fail "the game gave no reason: $(cat "$WORK/game-bad.err")"
note "the game refuses a bad recording"
