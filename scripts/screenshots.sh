#!/usr/bin/env bash
# Makes the README's screenshots under docs/ again, from the robot players' recorded complete game
# replayed headless: run it after the art changes. The frame numbers pick moments of that recording
# (tests/replays/robot-game.pkrec): a smash at combo 113, Mario knocked off his platform, and the
# results with both unlock notices; a new recording needs new numbers.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" game >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$top/build/game" "$work/game"
rm -f "$work/game/save.dat"
(cd "$work/game" && "$top/build/pebbleknot-replay" "$top/tests/replays/robot-game.pkrec" \
   --frames "$work" --at 4881,975,5083 >/dev/null)
mkdir -p "$top/docs"
cp "$work/frame-4881.png" "$top/docs/run-smash.png"
cp "$work/frame-975.png" "$top/docs/minigame-kill-mario.png"
cp "$work/frame-5083.png" "$top/docs/results-unlocked.png"
echo "docs/run-smash.png docs/minigame-kill-mario.png docs/results-unlocked.png"
