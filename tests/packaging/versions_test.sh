# One version everywhere: debian/changelog's latest entry, the launcher's --version, the newest
# AppStream release (with the changelog entry's date) and the man page's header.
# Usage: versions_test.sh <source folder>
set -u
cd "$1" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }
version=$(sed -n '1s/^pebbleknot (\([^)]*\)).*/\1/p' debian/changelog)
date=$(date -u -d "$(sed -n '0,/^ -- .*>  /s/^ -- .*>  //p' debian/changelog)" +%F) || fail "no date in debian/changelog"
[ -n "$version" ] || fail "no version in debian/changelog"
[ "$(sh packaging/pebbleknot.sh --version)" = "pebbleknot $version" ] ||
  fail "the launcher says $(sh packaging/pebbleknot.sh --version), the changelog $version"
release=$(grep -o '<release version="[^"]*" date="[^"]*"' packaging/org.pebbleknot.Pebbleknot.metainfo.xml | head -n 1)
[ "$release" = "<release version=\"$version\" date=\"$date\"" ] ||
  fail "the newest AppStream release is [$release], the changelog's $version of $date"
grep -q "^\.TH PEBBLEKNOT 6 \"$date\" \"Pebbleknot $version\"" packaging/pebbleknot.6 ||
  fail "the man page's header is not of $version, $date: $(grep '^\.TH' packaging/pebbleknot.6)"
echo "== version $version of $date everywhere"
