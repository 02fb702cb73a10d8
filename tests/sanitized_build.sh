#!/usr/bin/env bash
# The sanitized tree's build step: runs the command it is given, unless PK_SANITIZED_LATER is set.
# ./test sets it while it builds the gcc tree, and builds this tree afterwards beside the first tests.
if [ -n "${PK_SANITIZED_LATER:-}" ]; then
  echo "The sanitized tree is built later (PK_SANITIZED_LATER)"
  exit 0
fi
exec "$@"
