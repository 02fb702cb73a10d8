#!/bin/sh
# Starts an installed Pebbleknot. The game reads its data from, and writes save.dat to, its working
# directory, so every player gets a folder of their own holding links to the shared data files; the
# game runs there and never writes into a system folder.
set -eu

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
