# The sound system on the real mixer (SDL's dummy driver), the game's sound layer, the loaders on bad
# input, the generated song and effects, and the sound the real game makes.
# Every test program may ask the mixer what it plays (fsound_test.h): the queries live in
# pk_sound_testing, which only tests link.
target_link_libraries(pk_harness PUBLIC pk_sound_testing)

function(pk_sound_test name)
  pk_gtest(${name} ${ARGN})
  target_compile_definitions(${name} PRIVATE PK_SONGTOOL="$<TARGET_FILE:pk_songtool>")
  add_dependencies(${name} pk_audio pk_songtool)
endfunction()

pk_sound_test(sound_core_test SOURCES unit/sound_core_test.cpp LIBS pk_core)
pk_sound_test(sound_mixer_test SOURCES unit/sound_mixer_test.cpp LIBS pk_core)
pk_sound_test(sound_loader_test SOURCES unit/sound_loader_test.cpp LIBS pk_core)
pk_sound_test(sound_assets_test SOURCES unit/sound_assets_test.cpp LIBS pk_core)

# The same tests again under a sanitizer: the sound system's sources (and its test queries) are
# compiled into these programs, so the instrumented copies are the ones that run. Test names carry
# the sanitizer's prefix so they stand apart from the plain build's.
# pk_sound_sanitized(<name> asan|tsan <test prefix> <label> <sources...>)
function(pk_sound_sanitized name kind prefix label)
  if(kind STREQUAL "asan")
    set(sanitizer address)
  else()
    set(sanitizer thread)
  endif()
  add_executable(${name} ${ARGN} ${PK_SOUND_SOURCES} ${PK_SOUND_TESTING_SOURCES}
                 unit/sound_${kind}_options.cpp)
  target_link_libraries(${name} PRIVATE pk_core pk_harness GTest::gtest_main PkgConfig::SDL2MIXER
                        PkgConfig::OPENMPT PkgConfig::MPG123)
  target_compile_definitions(${name} PRIVATE PK_GAME_DIR="${PK_GAME_DIR}" PK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             PK_SONGTOOL="$<TARGET_FILE:pk_songtool>")
  target_compile_options(${name} PRIVATE -fsanitize=${sanitizer} -fno-omit-frame-pointer -O1 -g)
  target_link_options(${name} PRIVATE -fsanitize=${sanitizer})
  add_dependencies(${name} pk_audio pk_songtool)
  gtest_discover_tests(${name} TEST_PREFIX "${prefix}" WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES LABELS "${label}" TIMEOUT 300 DISCOVERY_TIMEOUT 60)
endfunction()
if(PK_OWN_ASAN_COPIES)
  pk_sound_sanitized(sound_loader_asan_test asan "asan." unit unit/sound_loader_test.cpp)
endif()
pk_sound_sanitized(sound_fuzz_test asan "" fuzz fuzz/sound_fuzz_test.cpp)
# The mixer's audio thread against the main thread: lock order and shared state under ThreadSanitizer.
pk_sound_sanitized(sound_mixer_tsan_test tsan "tsan." unit unit/sound_mixer_test.cpp)
pk_sound_sanitized(sound_core_tsan_test tsan "tsan." unit unit/sound_core_test.cpp)

# The game's binary holds none of the test queries (they live in pk_sound_testing alone).
add_test(NAME sound_game_binary_has_no_test_queries
         COMMAND bash -c [[
           symbols=$(nm -C --defined-only "$1") || exit 1
           grep -q ' FSOUND_Init(' <<<"$symbols" || { echo "no sound system found in $1"; exit 1; }
           if grep -E ' (FSOUND|FMUSIC)_Test_' <<<"$symbols"; then echo "test queries in $1"; exit 1; fi
         ]] _ $<TARGET_FILE:pebbleknot>)
set_tests_properties(sound_game_binary_has_no_test_queries PROPERTIES LABELS unit)

# Game code reaches the sound system only through core/sound.h; core/sound.cpp alone includes it.
add_test(NAME sound_game_code_includes_no_sound_system
         COMMAND bash -c [=[
           cd "$1" || exit 1
           found=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/sound/' core trollrun minigames frontend |
                   grep -vx 'core/sound.cpp')
           [ -z "$found" ] || { echo "the sound system's own headers included by: $found"; exit 1; }
           grep -q '"platform/sound/fsound.h"' core/sound.cpp || { echo "core/sound.cpp no longer found"; exit 1; }
         ]=] _ ${PROJECT_SOURCE_DIR})
set_tests_properties(sound_game_code_includes_no_sound_system PROPERTIES LABELS unit)

pk_e2e(e2e_sound e2e/sound_test.sh)
pk_e2e(e2e_sound_song_players e2e/sound_players_test.sh)
