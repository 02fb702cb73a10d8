# The Debian package: built by CPack with its library dependencies, laid out as a Debian game,
# desktop and AppStream files valid, and the installed launcher run from / by an ordinary user whose
# home has a space in its path: the game opens, plays in that user's own folder, and keeps its save there.
source "$PK_E2E_LIB"

: "${PK_BUILD_DIR:?PK_BUILD_DIR must point at the build folder}"
PKG="$WORK/pkg"
mkdir -p "$PKG"
( cd "$PK_BUILD_DIR" && cpack -G DEB -B "$PKG" >"$WORK/cpack.log" 2>&1 ) || fail "cpack failed: $(tail -20 "$WORK/cpack.log")"
DEB=$(ls "$PKG"/pebbleknot_*.deb 2>/dev/null | head -n 1)
[ -n "$DEB" ] || fail "no .deb in $PKG"
note "built $(basename "$DEB")"

# The file list, directories left out.
dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort >"$WORK/files"
{
  echo /usr/games/pebbleknot
  echo /usr/lib/games/pebbleknot/pebbleknot
  for f in arrow bar bargreen barred bowsera bowserb bridge cloud disk fire fireball hillbg lava logo \
           mario1 mario2 marioplat mgflag peasant1 peasant2 peasant3 troll1 troll2 troll3 troll4; do
    echo "/usr/share/games/pebbleknot/$f.bmp"
  done
  for f in breath.mp3 carbon.ttf click.mp3 motivati.xm sizzle.mp3 smush.mp3; do
    echo "/usr/share/games/pebbleknot/$f"
  done
  echo /usr/share/applications/org.pebbleknot.Pebbleknot.desktop
  echo /usr/share/metainfo/org.pebbleknot.Pebbleknot.metainfo.xml
  for s in 48 64 128 256; do echo "/usr/share/icons/hicolor/${s}x${s}/apps/pebbleknot.png"; done
} | sort >"$WORK/expected"
diff -u "$WORK/expected" "$WORK/files" || fail "the package's files differ from the games layout"
note "layout ok"

depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libc6 liballegro4.4 libfreetype6 libsdl2-mixer-2.0-0 libopenmpt0 libmpg123-0; do
  case "$depends" in *"$lib"*) ;; *) fail "Depends lacks $lib: $depends" ;; esac
done
note "depends: $depends"

ROOT=$(mktemp -d /tmp/pk-root.XXXXXX)
trap 'cleanup; rm -rf "$ROOT"' EXIT
chmod 755 "$ROOT"
dpkg-deb -x "$DEB" "$ROOT"
desktop-file-validate "$ROOT/usr/share/applications/org.pebbleknot.Pebbleknot.desktop" ||
  fail "desktop-file-validate refused the desktop file"
appstreamcli validate --no-net "$ROOT/usr/share/metainfo/org.pebbleknot.Pebbleknot.metainfo.xml" >"$WORK/as.log" 2>&1 ||
  fail "appstreamcli refused the metainfo: $(cat "$WORK/as.log")"
for s in 48 64 128 256; do
  [ "$(identify -format '%wx%h' "$ROOT/usr/share/icons/hicolor/${s}x${s}/apps/pebbleknot.png")" = "${s}x${s}" ] ||
    fail "icon ${s}x${s} has the wrong size"
done
note "desktop, metainfo and icons ok"

# An ordinary user: nobody when the tests run as root, the tester otherwise; a home with a space.
HOMEDIR="$ROOT/home dir/player one"
mkdir -p "$HOMEDIR"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$ROOT/home dir"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
MINE="$HOMEDIR/.local/share/pebbleknot"

start_xvfb
launch() {
  ( cd / && exec env -i PATH=/usr/bin:/bin HOME="$HOMEDIR" DISPLAY="$DISPLAY" \
      SDL_AUDIODRIVER=dummy SDL_AUDIO_DRIVER=dummy "${as_user[@]}" "$ROOT/usr/games/pebbleknot" \
      >"$WORK/game.out" 2>"$WORK/game.err" ) &
  GAME_PID=$!
  wait_window
}

launch
screenshot "$WORK/first.png"
send_key Escape
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "first start: exit code $EXIT_CODE; $(cat "$WORK/game.err")"
[ -L "$MINE/carbon.ttf" ] && [ "$(readlink "$MINE/carbon.ttf")" = "$ROOT/usr/share/games/pebbleknot/carbon.ttf" ] ||
  fail "the player's folder has no link to the shared font"
[ "$(ls "$MINE" | wc -l)" -eq 31 ] || fail "the player's folder holds $(ls "$MINE" | wc -l) entries, not the 31 data files"
[ -e "$ROOT/usr/share/games/pebbleknot/save.dat" ] && fail "a save file appeared in the shared data folder"
note "first start ok"

# An unlocking run, played by the installed game from the robots' recorded complete game: it writes
# the save into the player's folder and nowhere else.
: "${PK_REPLAYS:?PK_REPLAYS must point at the regression games}"
cp "$PK_REPLAYS/robot-game.pkrec" "$ROOT/robot-game.pkrec" && chmod 644 "$ROOT/robot-game.pkrec"
( cd / && exec env -i PATH=/usr/bin:/bin HOME="$HOMEDIR" DISPLAY="$DISPLAY" PEBBLEKNOT_REPLAY="$ROOT/robot-game.pkrec" \
    SDL_AUDIODRIVER=dummy SDL_AUDIO_DRIVER=dummy "${as_user[@]}" "$ROOT/usr/games/pebbleknot" \
    >"$WORK/game.out" 2>"$WORK/game.err" ) &
GAME_PID=$!
wait_exit 120
[ "$EXIT_CODE" -eq 0 ] || fail "the unlocking run: exit code $EXIT_CODE; $(cat "$WORK/game.err")"
[ "$(cat "$MINE/save.dat" 2>/dev/null)" = "1 1" ] || fail "the unlocking run left no save \"1 1\" in the player's folder"
[ -e "$ROOT/usr/share/games/pebbleknot/save.dat" ] && fail "a save file appeared in the shared data folder"
note "an unlocking run saved in the player's folder"

# The player's save is theirs: the launcher leaves it as it is, and the next start sees its unlocks.
launch
screenshot "$WORK/second.png"
send_key Escape
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "second start: exit code $EXIT_CODE"
[ "$(cat "$MINE/save.dat")" = "1 1" ] || fail "save.dat changed: $(cat "$MINE/save.dat")"
same_region "$WORK/first.png" "$WORK/second.png" 640x36+0+300 && fail "the unlocked MARIO ATTACK row looks locked"
same_region "$WORK/first.png" "$WORK/second.png" 640x36+0+260 || fail "the NEW GAME row differs between starts"
[ -e "$ROOT/usr/share/games/pebbleknot/save.dat" ] && fail "a save file appeared in the shared data folder"

# After an upgrade that drops a data file, its dangling link goes and the rest are made again.
ln -sfn "$ROOT/usr/share/games/pebbleknot/gone.bmp" "$MINE/gone.bmp"
rm -f "$MINE/logo.bmp"
launch
send_key Escape
wait_exit
[ -e "$MINE/gone.bmp" ] || [ -L "$MINE/gone.bmp" ] && fail "a link to a dropped data file stayed"
[ -L "$MINE/logo.bmp" ] || fail "a missing link was not made again"
[ "$(cat "$MINE/save.dat")" = "1 1" ] || fail "save.dat changed on the third start"
note "launcher ok"
