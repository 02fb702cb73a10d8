#!/bin/sh
# Starts an installed Pebbleknot. The game reads its data from, and writes save.dat to, its working
# directory, so every player gets a folder of their own holding links to the shared data files; the
# game runs there and never writes into a system folder.
set -eu

# ---- Options. The game reads no arguments: the launcher hands the player's choices to it through
# the environment. Values are checked here, and the game checks them again.
version=0.1.0
usage() {
  cat <<'EOT'
Usage: pebbleknot [OPTION]...
Run across endless hills as a troll and smash peasants.

  --window         play in a window instead of the full screen
  --scale N|auto   show every pixel as an N x N block (N = 1, 2, 3 ... 16); auto: the largest
                   that fits the screen
  --no-sound       play without a sound device: no music, no effects
  --max-fps N      draw at most N frames a second (1 to 1000), leaving the rest of the time to the system
  --help           show this help and exit
  --version        show the version and exit

Without options the game takes the whole screen at 640x480, needs a sound device and draws as many
frames as the machine allows.
EOT
}
refuse() {
  echo "pebbleknot: $1" >&2
  usage >&2
  exit 2
}
is_whole() {  # a whole number from 1 to $2, in plain digits
  case "$1" in ''|*[!0-9]*) return 1 ;; esac
  [ "${#1}" -le 4 ] && [ "$1" -ge 1 ] && [ "$1" -le "$2" ]
}
while [ "$#" -gt 0 ]; do
  case "$1" in
    --window) export PEBBLEKNOT_WINDOW=1 ;;
    --no-sound) export PEBBLEKNOT_NO_SOUND=1 ;;
    --scale|--max-fps)
      [ "$#" -ge 2 ] || refuse "$1 needs a value"
      if [ "$1" = --scale ]; then
        { [ "$2" = auto ] || is_whole "$2" 16; } || refuse "--scale takes a whole number from 1 to 16 or auto, not '$2'"
        export PEBBLEKNOT_SCALE="$2"
      else
        is_whole "$2" 1000 || refuse "--max-fps takes a whole number from 1 to 1000, not '$2'"
        export PEBBLEKNOT_MAX_FPS="$2"
      fi
      shift ;;
    --scale=*|--max-fps=*) name=${1%%=*}; value=${1#*=}; shift; set -- "$name" "$value" "$@"; continue ;;
    --help|-h) usage; exit 0 ;;
    --version) echo "pebbleknot $version"; exit 0 ;;
    *) refuse "unknown option '$1'" ;;
  esac
  shift
done
# ---- End of options.

here=$(dirname -- "$(readlink -f -- "$0")")
prefix=$(dirname -- "$here")
data="$prefix/share/games/pebbleknot"
game="$prefix/lib/games/pebbleknot/pebbleknot"

# XDG_DATA_HOME counts only when it is an absolute path.
case "${XDG_DATA_HOME:-}" in
  /*) base=$XDG_DATA_HOME ;;
  *) base="${HOME:?HOME is not set}/.local/share" ;;
esac
mine="$base/pebbleknot"

# A player folder that cannot be made is told where a player who started the game from the desktop
# sees it: in a message box by the game's own tool (xmessage), and on stderr.
if ! made=$(mkdir -p -- "$mine" 2>&1); then
  message="Pebbleknot cannot make the player's folder
$mine
${made##*: }"
  printf 'pebbleknot: %s\n' "$message" >&2
  if [ -n "${DISPLAY:-}" ] && command -v xmessage >/dev/null 2>&1; then
    xmessage -center -buttons OK:0 -default OK "$message" >/dev/null 2>&1 || :
  fi
  exit 1
fi

# Links to files the data folder no longer has (an upgrade dropped them) go; links are (re)made for
# every data file, so an upgrade that moved the data is followed. A file the player put there
# themselves is left alone, and save.dat is never touched.
for link in "$mine"/*; do
  if [ -L "$link" ] && [ ! -e "$link" ]; then
    case "$(readlink -- "$link")" in
      "$data"/*) rm -f -- "$link" ;;
    esac
  fi
done
for file in "$data"/*; do
  [ -f "$file" ] || continue
  name=$(basename -- "$file")
  [ "$name" = save.dat ] && continue
  if [ -L "$mine/$name" ] || [ ! -e "$mine/$name" ]; then
    ln -sfn -- "$file" "$mine/$name"
  fi
done

# A recording or replay named relative to the folder the player ran the launcher in is taken from
# there, not from the player's folder the game runs in.
case "${PEBBLEKNOT_RECORD:-}" in
  "" | /*) ;;
  *) PEBBLEKNOT_RECORD="$PWD/$PEBBLEKNOT_RECORD"; export PEBBLEKNOT_RECORD ;;
esac
case "${PEBBLEKNOT_REPLAY:-}" in
  "" | /*) ;;
  *) PEBBLEKNOT_REPLAY="$PWD/$PEBBLEKNOT_REPLAY"; export PEBBLEKNOT_REPLAY ;;
esac

cd -- "$mine"
exec "$game"
