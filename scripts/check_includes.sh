#!/usr/bin/env bash
# Who may include whom. Fails (exit 1, one line per fault) when
#  - a source outside platform/, tests/ and bench/ sees a header of SDL, FreeType, libopenmpt, libmpg123
#    or libpng, or Allegro's internals, directly or through one of the project's own headers (such as a
#    platform layer's internal.h);
#  - a folder includes upward: nothing but the programs includes program/ (the menu loop); core/ any of
#    trollrun/, minigames/, frontend/; minigames/ trollrun/ or frontend/; trollrun/ the menu or the
#    minigame modes (frontend/menu.h, frontend/mgmode.h; the unlocks are fine); frontend/ trollrun/;
#    platform/ any game folder.
# tests/ and bench/ may look inside the platform layers they test. The programs' own sources (the
# game's main and the replay tool: they stand above every folder) may include anything of the game.
# Usage: check_includes.sh [tree [program source...]], the sources relative to the tree; CTest passes
# those of the game's executables (tests/layering.cmake). Without them only core/main.cpp is one.
set -u
root=$(cd "${1:-$(dirname "$0")/..}" && pwd) || exit 2
cd "$root" || exit 2
shift $(($# > 0 ? 1 : 0))
declare -A program=()
if (($# == 0)); then
    program[core/main.cpp]=1
fi
for f in "$@"; do
    program[$f]=1
done

outside='SDL2?/.*|SDL[A-Za-z0-9_]*\.h|ft2build\.h|freetype2?/.*|libopenmpt/.*|(mpg|out|fmt|syn)123\.h|png\.h|libpng[0-9]*/.*|allegro/internal/.*'
sources='.*\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inl|ipp)'

declare -A seen=()     # project file -> "" (clean) or "header (through a -> b)" once resolved
declare -A visiting=()
faults=0

fault() {
    echo "check_includes: $*"
    faults=$((faults + 1))
}

# The include lines of a file, one name a line: <x> and "x" as x; a macro include (FreeType's
# `#include FT_FREETYPE_H`) as the macro's name prefixed with '='.
includes_of() {
    sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/p;
             s/^[[:space:]]*#[[:space:]]*include[[:space:]]+([A-Za-z_][A-Za-z0-9_]*).*/=\1/p' "$1"
}

# Sets `target` to the project file an include names, relative to the tree ("" for a system header):
# beside the including file first, then from the tree's root.
resolve() {
    local from=$1 name=$2 candidate part
    local -a parts out
    target=""
    for candidate in "${from%/*}/$name" "$name"; do
        [[ $candidate == "$from/$name" ]] && candidate=$name  # a file at the root
        [[ -f $candidate ]] || continue
        IFS=/ read -r -a parts <<<"$candidate"
        out=()
        for part in "${parts[@]}"; do
            case $part in
            . | '') ;;
            ..) ((${#out[@]} > 0)) && unset 'out[${#out[@]}-1]' ;;
            *) out+=("$part") ;;
            esac
        done
        target=$(IFS=/; echo "${out[*]}")
        return
    done
}

# Sets `found` to the outside header a project file sees, with the chain of includes, or "".
outside_seen_by() {
    local file=$1 name target
    if [[ -n ${seen[$file]+x} ]]; then
        found=${seen[$file]}
        return
    fi
    if [[ -n ${visiting[$file]+x} ]]; then
        found=""
        return
    fi
    visiting[$file]=1
    local result=""
    while IFS= read -r name; do
        if [[ $name == =FT_* ]]; then
            result="FreeType's ${name#=}"
            break
        fi
        if [[ $name =~ ^($outside)$ ]]; then
            result="<$name>"
            break
        fi
        resolve "$file" "$name"
        if [[ -n $target ]]; then
            local header=$target
            outside_seen_by "$header"
            if [[ -n $found ]]; then
                result="$found through $header"
                break
            fi
        fi
    done < <(includes_of "$file")
    unset 'visiting[$file]'
    seen[$file]=$result
    found=$result
}

# The folders a folder may not include, as patterns of included project paths.
upward_for() {
    case $1 in
    core/*) echo '^(program|trollrun|minigames|frontend)/' ;;
    minigames/*) echo '^(program|trollrun|frontend)/' ;;
    trollrun/*) echo '^(program/|frontend/(menu|mgmode)\.h$)' ;;
    frontend/*) echo '^(program|trollrun)/' ;;
    platform/*) echo '^(program|core|trollrun|minigames|frontend)/' ;;
    esac
}

while IFS= read -r -d '' file; do
    file=${file#./}
    case $file in
    platform/* | tests/* | bench/*) ;;
    *)
        outside_seen_by "$file"
        [[ -n $found ]] && fault "$file sees $found; only platform/ may include it"
        ;;
    esac
    [[ -n ${program[$file]+x} ]] && continue
    upward=$(upward_for "$file")
    [[ -z $upward ]] && continue
    while IFS= read -r name; do
        [[ $name == =* ]] && continue
        resolve "$file" "$name"
        [[ -z $target && $name != .* ]] && target=$name  # not in this tree (yet): as written
        [[ -n $target && $target =~ $upward ]] && fault "$file includes $target, a layer above it"
    done < <(includes_of "$file")
done < <(find . \( -path ./.git -o -path './build*' \) -prune -o -type f -regextype posix-extended \
    -regex "$sources" -print0 | sort -z)

if ((faults > 0)); then
    echo "check_includes: $faults fault(s); see HACKING.md for who may include whom"
    exit 1
fi
echo "check_includes: layering holds"
