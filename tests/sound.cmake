# The sound system on the real mixer (SDL's dummy driver), the game's sound layer, the loaders on bad
# input, the generated song and effects, and the sound the real game makes.
function(pk_sound_test name)
  pk_gtest(${name} ${ARGN})
  target_compile_definitions(${name} PRIVATE PK_SONGTOOL="$<TARGET_FILE:pk_songtool>")
  add_dependencies(${name} pk_audio pk_songtool)
endfunction()

pk_sound_test(sound_core_test SOURCES unit/sound_core_test.cpp LIBS pk_core)
pk_sound_test(sound_mixer_test SOURCES unit/sound_mixer_test.cpp LIBS pk_core)
pk_sound_test(sound_loader_test SOURCES unit/sound_loader_test.cpp LIBS pk_core)
pk_sound_test(sound_assets_test SOURCES unit/sound_assets_test.cpp LIBS pk_core)

# The loader table and the fuzzer again with AddressSanitizer: the sound system's sources are compiled
# into these programs, so the instrumented copies are the ones that run.
file(GLOB PK_SOUND_PLATFORM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/sound/*.cpp)
function(pk_sound_asan name label)
  pk_sound_test(${name} SOURCES ${ARGN} ${PK_SOUND_PLATFORM_SOURCES} unit/sound_asan_options.cpp
                LIBS pk_core PkgConfig::SDL2MIXER PkgConfig::OPENMPT PkgConfig::MPG123 LABELS ${label})
  target_compile_options(${name} PRIVATE -fsanitize=address -fno-omit-frame-pointer -O1 -g)
  target_link_options(${name} PRIVATE -fsanitize=address)
endfunction()
pk_sound_asan(sound_loader_asan_test unit unit/sound_loader_test.cpp)
pk_sound_asan(sound_fuzz_test fuzz fuzz/sound_fuzz_test.cpp)

pk_e2e(e2e_sound e2e/sound_test.sh)
pk_e2e(e2e_sound_song_players e2e/sound_players_test.sh)
