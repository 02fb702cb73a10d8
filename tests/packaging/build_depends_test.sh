# The set-up's package lists and the Debian package's relations tell the same story: every package the
# game's build needs (scripts/setup.sh game) is a Build-Depends of debian/control, part of
# build-essential, or (needed only at run time) a Depends of the binary package; every Build-Depends
# is one the set-up installs.
# Usage: build_depends_test.sh <source folder>
set -u
top=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

# setup_list <name>: the packages of one list in scripts/setup.sh.
setup_list() { sed -n "/^$1=\"/,/\"/p" "$top/scripts/setup.sh" | sed "s/^$1=//" | tr -d '"' | tr -s ' \n' '\n' | sed '/^$/d'; }
# control_field <field>: the package names of one relation field of debian/control (all paragraphs).
control_field() {
  awk -v f="$1" 'tolower($0) ~ "^" tolower(f) ":" { on = 1; sub(/^[^:]*:/, ""); print; next }
                 /^[^ \t]/ { on = 0 } on { print }' "$top/debian/control" |
    tr ',|' '\n\n' | sed 's/[(<\[].*//; s/^[ \t]*//; s/[ \t]*$//' | sed '/^$/d; /^\$/d'
}

game=$(setup_list game_pkgs)
all="$game $(setup_list test_pkgs)"
[ -n "$game" ] || fail "no game_pkgs list in scripts/setup.sh"
build=$(control_field Build-Depends)
depends=$(control_field Depends)
[ -n "$build" ] && [ -n "$depends" ] || fail "no Build-Depends or Depends in debian/control"

status=0
for p in $game; do
  case "$p" in g++ | gcc | make) continue ;; esac
  grep -qx -- "$p" <<<"$build$(printf '\n')$depends" || { echo "setup.sh's $p is in neither Build-Depends nor Depends" >&2; status=1; }
done
for p in $build; do
  [ "$p" = debhelper-compat ] && continue
  grep -qx -- "$p" <<<"$(tr ' ' '\n' <<<"$all")" || { echo "Build-Depends $p is not installed by scripts/setup.sh" >&2; status=1; }
done
[ "$status" -eq 0 ] || fail "scripts/setup.sh and debian/control disagree (above)"
echo "== $(wc -w <<<"$game") set-up packages and $(wc -l <<<"$build") Build-Depends agree"
