# The Debian package, built once the way Debian builds it (scripts/package.sh: dpkg-buildpackage on
# the game's own install rules, hardened, without its own check), then: lintian --pedantic with no
# error or warning, the games layout with its man page, copyright and changelog, the dependencies,
# valid desktop, AppStream and man page files, and the installed launcher run from its own folder by
# an ordinary user whose home has a space in its path: the game opens with the window class the
# desktop entry names, plays in that user's own folder and keeps its save there, takes relative
# recordings from where it was run, shares the folder with a checkout's staged game, and tells in a
# message box when the folder cannot be made.
source "$PK_E2E_LIB"

: "${PK_BUILD_DIR:?PK_BUILD_DIR must point at the build folder}" "${PK_SOURCE_DIR:?}" "${PK_REPLAYS:?}" "${PK_WINDOW_ICON_DUMP:?}"
PKG="$WORK/pkg"
# The package's own check (the regression games replayed) is what e2e_replay_tool runs and
# packaging_rules shows an ordinary build runs it; here it is skipped, and the build must say so.
PK_PACKAGE_DIR="$PKG" DEB_BUILD_OPTIONS=nocheck "$PK_SOURCE_DIR/scripts/package.sh" >"$WORK/package.log" 2>&1 ||
  fail "scripts/package.sh failed: $(tail -30 "$WORK/package.log")"
DEB=$(tail -n 1 "$WORK/package.log")
[ -f "$DEB" ] || fail "scripts/package.sh did not end on the .deb's path: $(tail -5 "$WORK/package.log")"
grep -q -e "^nocheck: the package's check is skipped" -e 'override_dh_auto_test" was omitted due to "DEB_BUILD_OPTIONS=nocheck"' \
  "$PKG/build.log" || fail "the package build did not see nocheck"
grep -q '^check: ' "$PKG/build.log" && fail "the package build ran its check under nocheck"
note "built $(basename "$DEB")"

# lintian: no error or warning, and every override with its reason on the line above.
lintian --pedantic -I "$DEB" >"$WORK/lintian.log" 2>&1
grep -E '^[EW]: ' "$WORK/lintian.log" && fail "lintian found errors or warnings (above)"
overrides="$PK_SOURCE_DIR/debian/pebbleknot.lintian-overrides"
awk '!/^#/ && NF && prev !~ /^#/ { print "no reason above: " $0; bad = 1 } { prev = $0 } END { exit bad }' \
  "$overrides" || fail "an override without its reason"
note "lintian clean"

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
  for s in 16 22 24 32 48 64 128 256; do echo "/usr/share/icons/hicolor/${s}x${s}/apps/pebbleknot.png"; done
  echo /usr/share/man/man6/pebbleknot.6.gz
  echo /usr/share/doc/pebbleknot/copyright
  echo /usr/share/doc/pebbleknot/changelog.gz
  echo /usr/share/lintian/overrides/pebbleknot
} | sort >"$WORK/expected"
diff -u "$WORK/expected" "$WORK/files" || fail "the package's files differ from the games layout"
note "layout ok"

# Debian's font, linked and not copied; Depends covers the font, the message boxes' xmessage and the
# libraries; Section games.
font=$(dpkg-deb -c "$DEB" | awk '$6 == "./usr/share/games/pebbleknot/carbon.ttf" {print $1 " " $8}')
[ "$font" = "lrwxrwxrwx ../../fonts/opentype/bebas-neue/BebasNeue-Bold.otf" ] || fail "carbon.ttf is not the link to Debian's font: $font"
depends=$(dpkg-deb -f "$DEB" Depends)
for pkg in fonts-bebas-neue x11-utils libc6 liballegro4.4 libfreetype6 libsdl2-mixer-2.0-0 libopenmpt0 libmpg123-0; do
  case ", $depends," in *", $pkg"[\ ,]*) ;; *) fail "Depends lacks $pkg: $depends" ;; esac
done
[ "$(dpkg-deb -f "$DEB" Section)" = games ] || fail "Section: $(dpkg-deb -f "$DEB" Section)"
note "depends: $depends"

ROOT=$(mktemp -d /tmp/pk-root.XXXXXX)
trap 'cleanup; rm -rf "$ROOT"' EXIT
chmod 755 "$ROOT"
dpkg-deb -x "$DEB" "$ROOT"
# The font package the package depends on, where it installs its file.
mkdir -p "$ROOT/usr/share/fonts/opentype/bebas-neue"
ln -s /usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf "$ROOT/usr/share/fonts/opentype/bebas-neue/"
[ -f "$ROOT/usr/share/games/pebbleknot/carbon.ttf" ] || fail "carbon.ttf does not reach the font file"

desktop-file-validate "$ROOT/usr/share/applications/org.pebbleknot.Pebbleknot.desktop" ||
  fail "desktop-file-validate refused the desktop file"
appstreamcli validate --no-net --pedantic "$ROOT/usr/share/metainfo/org.pebbleknot.Pebbleknot.metainfo.xml" >"$WORK/as.log" 2>&1 ||
  fail "appstreamcli refused the metainfo: $(cat "$WORK/as.log")"
grep -E '^[EW]: ' "$WORK/as.log" && fail "appstreamcli found errors or warnings"
for s in 16 22 24 32 48 64 128 256; do
  [ "$(identify -format '%wx%h' "$ROOT/usr/share/icons/hicolor/${s}x${s}/apps/pebbleknot.png")" = "${s}x${s}" ] ||
    fail "icon ${s}x${s} has the wrong size"
done
MANWIDTH=80 man --warnings -l "$ROOT/usr/share/man/man6/pebbleknot.6.gz" >"$WORK/man.txt" 2>"$WORK/man.err" ||
  fail "man failed: $(cat "$WORK/man.err")"
[ -s "$WORK/man.err" ] && fail "the man page renders with warnings: $(cat "$WORK/man.err")"
for section in KEYS OPTIONS ENVIRONMENT FILES "EXIT STATUS"; do
  grep -q "^$section\$" "$WORK/man.txt" || fail "the man page has no $section section"
done
note "desktop, metainfo, icons and man page ok"

# An ordinary user: nobody when the tests run as root, the tester otherwise; a home with a space, and
# a folder of their own to start the game from.
HOMEDIR="$ROOT/home dir/player one"
RUNDIR="$ROOT/home dir/where I ran it"
mkdir -p "$HOMEDIR" "$RUNDIR"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$ROOT/home dir"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
MINE="$HOMEDIR/.local/share/pebbleknot"

start_xvfb
# launch <launcher> [env assignments...]: the launcher run from $RUNDIR with a clean environment.
launch() {
  local launcher=$1; shift
  ( cd "$RUNDIR" && exec env -i PATH="${LAUNCH_PATH:-/usr/bin:/bin}" HOME="$HOMEDIR" DISPLAY="$DISPLAY" \
      SDL_AUDIODRIVER=dummy SDL_AUDIO_DRIVER=dummy "$@" "${as_user[@]}" "$launcher" \
      >"$WORK/game.out" 2>"$WORK/game.err" ) &
  GAME_PID=$!
}
GAME_LAUNCHER="$ROOT/usr/games/pebbleknot"

# The first start, recorded into a name relative to where the player ran it.
launch "$GAME_LAUNCHER" PEBBLEKNOT_RECORD=first.pkrec
wait_window
id=$(game_window)
class=$(grep '^StartupWMClass=' "$ROOT/usr/share/applications/org.pebbleknot.Pebbleknot.desktop" | cut -d= -f2)
[ "$(xprop -id "$id" WM_CLASS)" = "WM_CLASS(STRING) = \"$class\", \"$class\"" ] ||
  fail "the window's class is not the desktop entry's \"$class\": $(xprop -id "$id" WM_CLASS)"
# The window's icon is the 48-pixel desktop icon, pixel for pixel where it is opaque.
"$PK_WINDOW_ICON_DUMP" "$id" >"$WORK/window-icon.ppm" || fail "cannot read the window's icon"
icon48="$ROOT/usr/share/icons/hicolor/48x48/apps/pebbleknot.png"
convert "$icon48" -alpha extract -threshold 50% "$WORK/icon-mask.png" &&
  convert "$icon48" -alpha off "$WORK/icon-mask.png" -compose CopyOpacity -composite -background black \
    -alpha remove -alpha off "$WORK/icon-want.png" || fail "cannot read $icon48"
[ "$(compare -metric AE "$WORK/icon-want.png" "$WORK/window-icon.ppm" null: 2>&1)" = 0 ] ||
  fail "the window's icon is not the game's 48-pixel icon"
screenshot "$WORK/first.png"
send_key Escape
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "first start: exit code $EXIT_CODE; $(cat "$WORK/game.err")"
[ -s "$RUNDIR/first.pkrec" ] || fail "the relative recording is not in the folder the launcher was run in"
[ -e "$MINE/first.pkrec" ] && fail "the relative recording went into the player's folder"
[ -L "$MINE/carbon.ttf" ] && [ "$(readlink "$MINE/carbon.ttf")" = "$ROOT/usr/share/games/pebbleknot/carbon.ttf" ] ||
  fail "the player's folder has no link to the shared font"
[ "$(ls "$MINE" | wc -l)" -eq 31 ] || fail "the player's folder holds $(ls "$MINE" | wc -l) entries, not the 31 data files"
[ -e "$ROOT/usr/share/games/pebbleknot/save.dat" ] && fail "a save file appeared in the shared data folder"
note "first start ok: window class $class and the game's icon, relative recording kept where the launcher ran"

# An unlocking run, played by the installed game from the robots' recorded complete game, named
# relative to where the player ran it: it writes the save into the player's folder and nowhere else.
cp "$PK_REPLAYS/robot-game.pkrec" "$RUNDIR/robot game.pkrec" && chmod 644 "$RUNDIR/robot game.pkrec"
launch "$GAME_LAUNCHER" PEBBLEKNOT_REPLAY="robot game.pkrec"
wait_exit 120
[ "$EXIT_CODE" -eq 0 ] || fail "the unlocking run: exit code $EXIT_CODE; $(cat "$WORK/game.err")"
[ "$(cat "$MINE/save.dat" 2>/dev/null)" = "1 1" ] || fail "the unlocking run left no save \"1 1\" in the player's folder"
[ -e "$ROOT/usr/share/games/pebbleknot/save.dat" ] && fail "a save file appeared in the shared data folder"
note "an unlocking run replayed from a relative name saved in the player's folder"

# The player's save is theirs: the launcher leaves it as it is, and the next start sees its unlocks.
launch "$GAME_LAUNCHER"
wait_window
screenshot "$WORK/second.png"
send_key Escape
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "second start: exit code $EXIT_CODE"
[ "$(cat "$MINE/save.dat")" = "1 1" ] || fail "save.dat changed: $(cat "$MINE/save.dat")"
same_region "$WORK/first.png" "$WORK/second.png" 640x36+0+300 && fail "the unlocked MARIO ATTACK row looks locked"
same_region "$WORK/first.png" "$WORK/second.png" 640x36+0+260 || fail "the NEW GAME row differs between starts"

# After an upgrade that drops a data file, its dangling link goes and the rest are made again.
ln -sfn "$ROOT/usr/share/games/pebbleknot/gone.bmp" "$MINE/gone.bmp"
rm -f "$MINE/logo.bmp"
launch "$GAME_LAUNCHER"
wait_window
send_key Escape
wait_exit
[ -e "$MINE/gone.bmp" ] || [ -L "$MINE/gone.bmp" ] && fail "a link to a dropped data file stayed"
[ -L "$MINE/logo.bmp" ] || fail "a missing link was not made again"
[ "$(cat "$MINE/save.dat")" = "1 1" ] || fail "save.dat changed on the third start"
note "launcher ok"

# A checkout's game, staged by its own install rules as ./play does, plays in the same folder: it sees
# the installed game's unlocks, and its links now lead to its own data.
STAGE="$ROOT/stage"
cmake --install "$PK_BUILD_DIR" --prefix "$STAGE" >"$WORK/stage.log" 2>&1 || fail "staging failed: $(cat "$WORK/stage.log")"
launch "$STAGE/games/pebbleknot"
wait_window
screenshot "$WORK/staged.png"
send_key Escape
wait_exit
[ "$EXIT_CODE" -eq 0 ] || fail "the staged game: exit code $EXIT_CODE; $(cat "$WORK/game.err")"
same_region "$WORK/second.png" "$WORK/staged.png" 640x36+0+300 || fail "the staged game does not see the installed game's unlocks"
[ "$(readlink "$MINE/logo.bmp")" = "$STAGE/share/games/pebbleknot/logo.bmp" ] || fail "the staged game's links: $(readlink "$MINE/logo.bmp")"
note "a checkout's staged game shares the player's folder"

# A home the player cannot write: the launcher cannot make the folder and says so in the game's
# message box (xmessage, its arguments recorded on the way) as well as on stderr, and ends with 1.
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xmessage" <<EOT
#!/bin/sh
for a in "\$@"; do printf '%s\036' "\$a"; done >"$WORK/xmessage.args"
exec /usr/bin/xmessage "\$@"
EOT
chmod 755 "$WORK/bin" "$WORK/bin/xmessage" "$WORK"
: >"$WORK/xmessage.args" && chmod 666 "$WORK/xmessage.args"
HOMEDIR="$ROOT/locked home"
mkdir -p "$HOMEDIR" && chmod 555 "$HOMEDIR"
if [ -w "$HOMEDIR" ] && [ "$(id -u)" -ne 0 ]; then
  note "skipped the unwritable home: this user can write a 555 folder"
else
  LAUNCH_PATH="$WORK/bin:/usr/bin:/bin" launch "$GAME_LAUNCHER"
  until_true 20 xdotool search --class Xmessage >/dev/null || fail "no message box appeared; stderr: $(cat "$WORK/game.err")"
  grep -q "cannot make the player's folder" "$WORK/xmessage.args" &&
    grep -qxF "$HOMEDIR/.local/share/pebbleknot" "$WORK/xmessage.args" ||
    fail "message box text: $(tr '\036' '|' <"$WORK/xmessage.args")"
  box=$(xdotool search --class Xmessage | head -n 1)
  xdotool mousemove --window "$box" 5 5 key Return
  wait_exit 20
  [ "$EXIT_CODE" -eq 1 ] || fail "an unwritable home: exit code $EXIT_CODE"
  grep -q "cannot make the player's folder" "$WORK/game.err" || fail "an unwritable home: stderr was: $(cat "$WORK/game.err")"
  note "an unwritable home is told in a message box"
fi
