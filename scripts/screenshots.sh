#!/usr/bin/env bash
# Makes the README's screenshots under docs/ again, from the robot players' recorded complete game
# replayed headless: run it after the art changes. The frame numbers pick moments of that recording
# (tests/replays/robot-game.pkrec): the menu with both modes unlocked, a smash at combo 113, a fireball
# on its way to Mario, the disk spinning in Stop the Disk, and the results with both unlock notices;
# a new recording needs new numbers.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" game >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$top/build/game" "$work/game"
rm -f "$work/game/save.dat"
shots=(5084:menu 4881:run-smash 6204:minigame-kill-mario 6560:minigame-stop-the-disk 5083:results-unlocked)
at=$(printf '%s\n' "${shots[@]}" | cut -d: -f1 | paste -sd,)
(cd "$work/game" && "$top/build/pebbleknot-replay" "$top/tests/replays/robot-game.pkrec" \
   --frames "$work" --at "$at" >/dev/null)
mkdir -p "$top/docs"
made=()
for shot in "${shots[@]}"; do
  cp "$work/frame-${shot%%:*}.png" "$top/docs/${shot#*:}.png"
  made+=("docs/${shot#*:}.png")
done
echo "${made[*]}"
