# debian/rules: the package's check runs in an ordinary build and not with DEB_BUILD_OPTIONS=nocheck
# (read from make's dry run of the test step), and the build asks for full hardening.
# Usage: rules_test.sh <source folder>
set -u
cd "$1" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }
# test_step <DEB_BUILD_OPTIONS>: the commands the test step would run.
test_step() { DEB_BUILD_OPTIONS=$1 make -s -n -f debian/rules override_dh_auto_test; }

for opts in "" "parallel=2" "terse"; do
  test_step "$opts" | grep -q 'packaging/check-build.sh' || fail "DEB_BUILD_OPTIONS=\"$opts\" runs no check"
done
for opts in "nocheck" "parallel=2 nocheck" "nocheck terse"; do
  test_step "$opts" | grep -q 'check-build.sh' && fail "DEB_BUILD_OPTIONS=\"$opts\" still runs the check"
done
grep -qx 'export DEB_BUILD_MAINT_OPTIONS = hardening=+all' debian/rules || fail "debian/rules does not ask for full hardening"
echo "== check with and without nocheck, hardening ok"
