#!/usr/bin/env bash
# Runs a fuzz target once over kept inputs: replay.sh <target> <file or folder>...
# Folders are read for their files (a missing folder holds none); the target fails on the first input
# that crashes, leaks, trips a sanitizer or hangs (runs for more than 10 s, far past any real input).
set -euo pipefail
target=$1
shift
inputs=()
for arg in "$@"; do
  if [ -d "$arg" ]; then
    while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$arg" -type f ! -name '.*' -print0 | sort -z)
  elif [ -f "$arg" ]; then
    inputs+=("$arg")
  fi
done
if [ ${#inputs[@]} -eq 0 ]; then
  echo "no inputs for $target" >&2
  exit 1
fi
echo "${#inputs[@]} inputs through $(basename "$target")"
exec "$target" -timeout=10 -rss_limit_mb=4096 "${inputs[@]}"
