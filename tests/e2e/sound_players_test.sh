# motivati.xm in an independent player, Debian's xmp (libxmp): it loads as an 8-channel XM, renders
# for the full length it reports, between one and two minutes, without clipping and without gaps.
source "$PK_E2E_LIB"

song="$PK_GAME_DIR/motivati.xm"
[ -f "$song" ] || fail "no $song"

info=$(xmp --norc --load-only --verbose "$song" 2>&1) || fail "xmp cannot load it: $info"
echo "$info" | grep -q '^Module type *: .*XM 1.04' || fail "not read as XM 1.04: $info"
echo "$info" | grep -q '^Channels *: 8 ' || fail "not 8 channels: $info"
reported=$(echo "$info" | sed -n 's/^Duration *: \([0-9]*\)min\([0-9]*\)s.*/\1 \2/p' | awk '{ print $1 * 60 + $2 }')
[ -n "$reported" ] || fail "no duration in: $info"

xmp --norc --nocmd --quiet -f 32000 -d wav -o "$WORK/xmp.wav" "$song" || fail "xmp cannot render it"
rendered=$(soxi -D "$WORK/xmp.wav") || fail "no WAV from xmp"
awk -v r="$rendered" -v d="$reported" 'BEGIN { exit !(r >= 60 && r <= 120 && r - d < 1.5 && d - r < 1.5) }' ||
  fail "rendered $rendered s, reported $reported s"

stats() { sox "$WORK/xmp.wav" -n "$@" stats 2>&1 | awk -v row="$ROW" 'index($0, row) == 1 { print $4 }'; }
peak=$(ROW="Pk lev dB" stats)
awk -v v="$peak" 'BEGIN { exit !(v < -0.5) }' || fail "xmp's render clips (peak $peak dB)"
# No stretch of two seconds is near silence.
quiet=0
for start in $(seq 0 2 $(( ${rendered%.*} - 2 ))); do
  rms=$(ROW="RMS lev dB" stats trim "$start" 2)
  awk -v v="$rms" 'BEGIN { exit !(v == "-inf" || v < -45) }' && { quiet=1; note "quiet at $start s: $rms dB"; }
done
[ "$quiet" -eq 0 ] || fail "silent stretches in xmp's render"
note "xmp: 8 channels, $rendered s of $reported s, peak $peak dB"
