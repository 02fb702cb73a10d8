#!/usr/bin/env bash
# scripts/check_includes.sh against small trees: a clean one passes, and each planted include in the
# table below fails it (naming the file) or, for the allowed ones, leaves it passing.
set -u
script=${1:-$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_includes.sh}
work=$(mktemp -d "${TMPDIR:-/tmp}/pk-layering-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# The clean tree: each layer including what it may.
make_tree() {
    local t=$1
    mkdir -p "$t"/{core,trollrun,minigames,frontend,platform/text,platform/sound,tests/unit,bench,assets}
    printf '#pragma once\n' >"$t/platform/text/ttftext.h"
    printf '#pragma once\n#include <ft2build.h>\n#include FT_FREETYPE_H\n' >"$t/platform/text/internal.h"
    printf '#include "platform/text/internal.h"\n#include "platform/text/ttftext.h"\n' >"$t/platform/text/font.cpp"
    printf '#pragma once\n#include <cstdint>\n' >"$t/platform/sound/fsound.h"
    printf '#pragma once\n#include <SDL2/SDL_mixer.h>\n#include <libopenmpt/libopenmpt.h>\n' >"$t/platform/sound/internal.h"
    printf '#include <SDL2/SDL.h>\n#include <mpg123.h>\n#include "internal.h"\n' >"$t/platform/sound/decode.cpp"
    printf '#pragma once\n#include <allegro.h>\n#include "platform/text/ttftext.h"\n' >"$t/core/textstrip.h"
    printf '#include "core/textstrip.h"\n#include "platform/sound/fsound.h"\n' >"$t/core/sound.cpp"
    printf '#include "core/textstrip.h"\n#include "frontend/menu.h"\n#include "trollrun/trollrun.h"\n' >"$t/core/main.cpp"
    printf '#include "frontend/mgmode.h"\n#include "minigames/minigame.h"\n' >"$t/core/session.cpp"
    printf '#pragma once\n#include "core/textstrip.h"\n' >"$t/minigames/minigame.h"
    printf '#pragma once\n#include "minigames/minigame.h"\n#include "frontend/unlocks.h"\n' >"$t/trollrun/trollrun.h"
    printf '#include "trollrun.h"\n#include "../frontend/unlocks_io.h"\n' >"$t/trollrun/screens.cpp"
    printf '#pragma once\n' >"$t/frontend/unlocks.h"
    printf '#pragma once\n' >"$t/frontend/unlocks_io.h"
    printf '#pragma once\n' >"$t/frontend/menu.h"
    printf '#pragma once\n' >"$t/frontend/mgmode.h"
    printf '#include "frontend/menu.h"\n#include "minigames/minigame.h"\n' >"$t/frontend/menu.cpp"
    printf '#include "platform/text/internal.h"\n#include <SDL2/SDL.h>\n' >"$t/tests/unit/text_test.cpp"
    printf '#include <ft2build.h>\n#include "platform/text/internal.h"\n' >"$t/bench/text_bench.cpp"
    printf '#include <zlib.h>\n' >"$t/assets/tool.cpp"
}

check() {
    local name=$1 file=$2 line=$3 expect=$4 t="$work/$1" out rc
    make_tree "$t"
    if [[ -n $file ]]; then
        mkdir -p "$(dirname "$t/$file")"
        printf '%s\n' "$line" >>"$t/$file"
    fi
    out=$(bash "$script" "$t" core/main.cpp core/session.cpp 2>&1)
    rc=$?
    if [[ $expect == pass && $rc -ne 0 ]]; then
        echo "FAIL $name: expected the tree to pass, got exit $rc:"$'\n'"$out"
        failures=$((failures + 1))
    elif [[ $expect == fail && ($rc -ne 1 || $out != *"$file"*) ]]; then
        echo "FAIL $name: expected a fault naming $file, got exit $rc:"$'\n'"$out"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

#     name                          file                        planted line                               expect
check clean                         ""                          ""                                         pass
check sdl_in_core                   core/input.cpp              '#include <SDL2/SDL.h>'                    fail
check sdl_bare_in_minigames         minigames/killmario.cpp     '#include <SDL_mixer.h>'                   fail
check spaced_include                frontend/menu.cpp           '  #  include   <SDL.h>'                   fail
check freetype_in_frontend          frontend/mgmode.cpp         '#include <ft2build.h>'                    fail
check freetype_macro                trollrun/status.cpp         '#include FT_FREETYPE_H'                   fail
check freetype_dir                  trollrun/world.cpp          '#include <freetype/freetype.h>'           fail
check openmpt_in_core               core/sound.cpp              '#include <libopenmpt/libopenmpt.hpp>'     fail
check mpg123_in_header              core/sound.h                '#include "mpg123.h"'                      fail
check text_internals_in_core        core/textstrip.cpp          '#include "platform/text/internal.h"'      fail
check sound_internals_relative      trollrun/smash.cpp          '#include "../platform/sound/internal.h"'  fail
check through_a_public_header       platform/sound/fsound.h     '#include <SDL2/SDL.h>'                    fail
check through_game_headers          minigames/minigame.h        '#include <SDL2/SDL_mixer.h>'              fail
check sdl_in_assets                 assets/tool.cpp             '#include <SDL2/SDL.h>'                    fail
check core_includes_trollrun        core/graphics.cpp           '#include "trollrun/trollrun.h"'           fail
check core_includes_minigames       core/textstrip.h            '#include "minigames/minigame.h"'          fail
check core_includes_frontend        core/sprite.cpp             '#include "frontend/unlocks.h"'            fail
check minigames_include_trollrun    minigames/stopdisk.cpp      '#include "trollrun/trollrun.h"'           fail
check minigames_include_frontend    minigames/minigame.cpp      '#include "frontend/unlocks.h"'            fail
check trollrun_includes_menu        trollrun/trollrun.cpp       '#include "frontend/menu.h"'               fail
check trollrun_includes_mgmode      trollrun/interlude.cpp      '#include "../frontend/mgmode.h"'          fail
check platform_includes_core        platform/text/draw.cpp      '#include "core/graphics.h"'               fail
check allegro_internals_in_trollrun  trollrun/world.cpp          '#include <allegro/internal/aintern.h>'    fail
check libpng_in_assets               assets/tool.cpp             '#include <png.h>'                         fail
check trollrun_includes_program      trollrun/trollrun.cpp       '#include "program/menuloop.h"'            fail
check frontend_includes_trollrun     frontend/menu.cpp           '#include "trollrun/trollrun.h"'           fail
check draw_layer_uses_internals      platform/draw/blit.cpp      '#include <allegro/internal/aintern.h>'    pass
check sound_layer_uses_sdl          platform/sound/mix.cpp      '#include <SDL2/SDL_mixer.h>'              pass
check trollrun_grants_unlocks       trollrun/status.cpp         '#include "frontend/unlocks.h"'            pass
check tests_look_inside             tests/unit/sound_test.cpp   '#include "platform/sound/internal.h"'     pass
check commented_out                 core/input.cpp              '// #include <SDL2/SDL.h>'                 pass
check a_system_header_named_alike   core/input.cpp              '#include <sdl_notes.txt>'                 pass

if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
fi
