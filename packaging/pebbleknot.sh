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
mkdir -p -- "$mine"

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

cd -- "$mine"
exec "$game"
