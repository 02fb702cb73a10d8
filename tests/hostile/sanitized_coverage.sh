#!/usr/bin/env bash
# Every gtest case of the unit, screens and hostile suites runs a second time under the sanitizers:
# for each case "Suite.Case" of the build there is an "asan.Suite.Case". Fails on the cases that have
# none (a program left out of the sanitized build, a case lost while they are registered).
# Usage: sanitized_coverage.sh <build dir>
set -euo pipefail
cd "$1"
names=$(ctest -N -L '^(unit|screens|hostile)$' | sed -nE 's/^ *Test +#[0-9]+: ([^ ]+).*$/\1/p')
plain=$(grep -vE '^(asan|tsan|ubsan)\.' <<<"$names" | grep -F . || true)
[ "$(wc -l <<<"$plain")" -ge 100 ] || { echo "only $(wc -l <<<"$plain") cases found: $plain"; exit 1; }
missing=$(comm -23 <(sort -u <<<"$plain") <(sed -n 's/^asan\.//p' <<<"$names" | sort -u))
[ -z "$missing" ] || { echo "cases that do not run under the sanitizers:"; echo "$missing"; exit 1; }
echo "$(wc -l <<<"$plain") cases, each also under asan."
