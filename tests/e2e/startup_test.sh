# Runs the frame services' start-up test program (its path is the first argument) on a private Xvfb.
source "$PK_E2E_LIB"

[ -x "${1:-}" ] || fail "usage: startup_test.sh <startup_test program>"
start_xvfb
"$1" || fail "the start-up tests failed"
