# The real game in a folder whose save.dat, logo.bmp and carbon.ttf are not regular files: a FIFO
# (which blocks a plain open() until a writer comes), a directory, a link to /dev/zero. Each time the
# menu must come up (without the logo, in the built-in font), Escape must end the game with 0, and
# nothing by those names may have been replaced.
source "$PK_E2E_LIB"

start_xvfb
game_dir_copy

# The menu is on the screen: some pixel of it is not black.
menu_drawn() {
  screenshot "$WORK/menu.png" &&
    [ "$(convert "$WORK/menu.png" -alpha off -colorspace gray -format '%[max]' info:)" != 0 ]
}

for kind in fifo directory link_to_dev_zero; do
  for f in save.dat logo.bmp carbon.ttf; do
    rm -rf "${GAME:?}/$f"
    case $kind in
      fifo) mkfifo "$GAME/$f" ;;
      directory) mkdir "$GAME/$f" ;;
      link_to_dev_zero) ln -s /dev/zero "$GAME/$f" ;;
    esac
  done
  start_game
  wait_window 20
  until_true 20 menu_drawn || fail "$kind: the menu never appeared; stderr: $(cat "$WORK/game.err")"
  cp "$WORK/menu.png" "$WORK/menu-$kind.png"
  send_key Escape
  wait_exit 20
  [ "$EXIT_CODE" -eq 0 ] || fail "$kind: Escape gave exit code $EXIT_CODE"
  for f in save.dat logo.bmp carbon.ttf; do
    case $kind in
      fifo) [ -p "$GAME/$f" ] ;;
      directory) [ -d "$GAME/$f" ] ;;
      link_to_dev_zero) [ -L "$GAME/$f" ] ;;
    esac || fail "$kind: $f was replaced"
  done
  note "$kind in place of save.dat, logo.bmp and carbon.ttf: menu shown, exit 0, nothing replaced"
done
