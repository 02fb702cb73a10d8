# Robustness: the unit, screens and hostile-folder suites built a second time with AddressSanitizer
# and UndefinedBehaviorSanitizer over every library of the game, the fuzz targets and their kept
# inputs, the hostile game folders and the run of the game without its font under Xvfb.
#
# The second build is a build of this same tree in <build>/sanitized, configured with clang and the
# sanitizers for every file (its own configure sees PK_SANITIZED_SUITE). It builds only the test
# programs, and its tests are registered here under "asan." when CTest starts.

# The hostile folder table: every data file missing, empty, cut in half, random, a FIFO or a
# directory, and the save file's own cases, each played through by the robots.
pk_gtest(hostile_folder_test SOURCES hostile/hostile_folder_test.cpp hostile/tour.cpp
         LIBS pk_frontend pk_trollrun pk_run_robot pk_minigame_robot LABELS hostile)
add_dependencies(hostile_folder_test pk_art pk_font pk_audio)

# The real game without carbon.ttf under Xvfb, every screen walked with real keys.
pk_e2e(e2e_nofont e2e/nofont_test.sh)
set_property(TEST e2e_nofont APPEND PROPERTY ENVIRONMENT "PK_GAME_PEEK=$<TARGET_FILE:pk_game_peek>")

# The frame clock passing 2^32 milliseconds in the middle of a run.
pk_gtest(clock_wrap_test SOURCES hostile/clock_wrap_test.cpp LIBS pk_trollrun pk_run_robot LABELS screens)
add_dependencies(clock_wrap_test pk_art pk_font pk_audio)

# A crafted game of flips 2^31 - 1 ms long, kept as a recording and replayed (also under UBSan).
pk_gtest(huge_steps_test SOURCES hostile/huge_steps_test.cpp LIBS pk_program LABELS hostile)
add_dependencies(huge_steps_test pk_art pk_font pk_audio)

# Loader checks fixed after fuzzing found them wanting.
pk_gtest(xm_check_test SOURCES fuzz/xm_check_test.cpp LIBS pk_sound)

# The fuzz targets: each a LLVMFuzzerTestOneInput, built in the sanitized build only. There they are
# libFuzzer programs (clang; elsewhere fuzz/replay_main.cpp stands in for libFuzzer's main) that
# ./test runs once over every seed and kept crasher; tests/fuzz/README.md has the long campaign.
set(PK_FUZZ_TARGETS save bmp text song sample recording)
function(pk_fuzz_target name)
  add_executable(fuzz_${name} fuzz/${name}_fuzz.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(fuzz_${name} PRIVATE fuzz/replay_main.cpp)
  endif()
endfunction()

if(PK_SANITIZED_SUITE)
  pk_fuzz_target(save pk_unlocks pk_core)
  pk_fuzz_target(bmp pk_core)
  pk_fuzz_target(text pk_core)
  pk_fuzz_target(song pk_core pk_sound_testing)
  pk_fuzz_target(sample pk_core pk_sound_testing)
  pk_fuzz_target(recording pk_core)
  # The seeds that are built, not kept: hand-made binary files and a tiny song.
  add_executable(pk_fuzz_seeds fuzz/make_seeds.cpp)
  target_link_libraries(pk_fuzz_seeds PRIVATE pk_core GTest::gtest)
  set(seeds ${CMAKE_CURRENT_BINARY_DIR}/fuzz-seeds)
  add_custom_command(OUTPUT ${seeds}/song/tiny.xm
    COMMAND pk_fuzz_seeds ${seeds}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${seeds}/song
    COMMAND pk_songtool ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/tiny.score ${seeds}/song/tiny.xm
    DEPENDS pk_fuzz_seeds pk_songtool ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/tiny.score
    COMMENT "Writing the fuzz seeds")
  add_custom_target(pk_fuzz_seed_files DEPENDS ${seeds}/song/tiny.xm)
  # At the end of tests/: one target that builds the programs the parent build runs from here (the
  # gtest programs of the unit, screens and hostile suites that do not bring a sanitizer of their own,
  # which cannot take a second one; and the fuzz targets), and the list of the gtest programs for it.
  # The rest of the tree (the e2e programs, the link checks, the benchmarks) is not built here.
  function(pk_sanitized_suite_collect)
    get_property(targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(candidates GLOBAL PROPERTY PK_SANITIZED_CANDIDATES)
    set(programs)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(NOT type STREQUAL "EXECUTABLE" OR NOT t IN_LIST candidates)
        continue()
      endif()
      get_target_property(copts ${t} COMPILE_OPTIONS)
      get_target_property(lopts ${t} LINK_OPTIONS)
      if("${copts};${lopts}" MATCHES "-fsanitize=(address|thread|undefined)")
        continue()
      endif()
      list(APPEND programs ${t})
    endforeach()
    add_custom_target(pk_sanitized_suite)
    add_dependencies(pk_sanitized_suite ${programs} pk_fuzz_seeds)
    foreach(t ${PK_FUZZ_TARGETS})
      add_dependencies(pk_sanitized_suite fuzz_${t})
    endforeach()
    foreach(data pk_art pk_font pk_audio pk_fuzz_seed_files)
      if(TARGET ${data})
        add_dependencies(pk_sanitized_suite ${data})
      endif()
    endforeach()
    string(REPLACE ";" "\n" lines "${programs}")
    file(WRITE ${CMAKE_BINARY_DIR}/pk_sanitized_programs.txt "${lines}\n")
  endfunction()
  cmake_language(DEFER CALL pk_sanitized_suite_collect)
  return()
endif()

if(NOT PK_SANITIZERS)
  return()
endif()

find_program(PK_CLANGXX clang++)
find_program(PK_CLANG clang)
set(PK_SANITIZED_DIR ${CMAKE_BINARY_DIR}/sanitized)
if(NOT PK_CLANGXX OR NOT PK_CLANG)
  message(WARNING "clang not found: the sanitized suites cannot be built (scripts/setup.sh test installs it)")
  add_test(NAME asan.clang_missing COMMAND false)
  set_tests_properties(asan.clang_missing PROPERTIES LABELS unit)
  return()
endif()

include(ExternalProject)
set(PK_SANITIZE_FLAGS "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1")
if(CMAKE_GENERATOR MATCHES "Make")
  set(pk_suite_build $(MAKE) pk_sanitized_suite)
else()
  set(pk_suite_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target pk_sanitized_suite)
endif()
# The second build reads this build's data files (PK_SHARED_GAME_DIR) rather than drawing and encoding
# them again; the data tool its tests run (the song tool) runs under the sanitizers, and its leaks are
# not the game's.
ExternalProject_Add(pk_sanitized
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PK_SANITIZED_DIR}
  DEPENDS pk_art pk_font pk_audio
  CMAKE_ARGS -DPK_TESTS=ON -DPK_SANITIZED_SUITE=ON -DCMAKE_BUILD_TYPE=Release
             -DPK_SHARED_GAME_DIR=${PK_GAME_DIR}
             -DCMAKE_C_COMPILER=${PK_CLANG} -DCMAKE_CXX_COMPILER=${PK_CLANGXX}
             -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DCMAKE_C_FLAGS_RELEASE=-O1
             -DCMAKE_CXX_FLAGS=${PK_SANITIZE_FLAGS} -DCMAKE_C_FLAGS=${PK_SANITIZE_FLAGS}
             "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
             "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined"
  BUILD_COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/sanitized_build.sh
                ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${pk_suite_build}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD OFF)

# What every sanitized program runs with: the leak check at exit, a stack trace for undefined
# behaviour. Allocations record their stacks by frame pointers (fast_unwind_on_malloc=1): the slow
# unwinder took a third of the sanitized suites' time. Those stacks end at the first library built
# without frame pointers, so a suppression names a library that allocates for itself (SDL's and
# D-Bus's own allocations that live as long as the process), and what a test program keeps on purpose
# (the harness's screen, test-side image caches) stays reachable instead. For a leak's whole stack, run
# the case again with ASAN_OPTIONS=fast_unwind_on_malloc=0; the other names are for that run.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/pk_lsan_suppressions.txt
     "leak:HeadlessStart\nleak:mgtest::Art\nleak:libSDL2\nleak:libdbus\n")
set(PK_SANITIZER_ENV
    "ASAN_OPTIONS=fast_unwind_on_malloc=1:detect_leaks=1:check_initialization_order=1:strict_string_checks=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_BINARY_DIR}/pk_lsan_suppressions.txt:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# Registered when CTest reads this folder: every gtest case of the sanitized programs labelled unit,
# screens or hostile, under "asan." and with the environment above, except the cases that programs of
# this build compiled with AddressSanitizer already run (named once this folder is read to its end).
string(REPLACE ";" "|" pk_env_joined "${PK_SANITIZER_ENV}")
function(pk_sanitized_tests_write)
  get_property(targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  set(pk_own_asan_programs)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(copts ${t} COMPILE_OPTIONS)
    if(type STREQUAL "EXECUTABLE" AND "${copts}" MATCHES "-fsanitize=[a-z,]*address")
      list(APPEND pk_own_asan_programs ${t})
    endif()
  endforeach()
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/hostile/sanitized_tests.cmake.in
                 ${CMAKE_CURRENT_BINARY_DIR}/pk_sanitized_tests.cmake @ONLY)
endfunction()
cmake_language(DEFER CALL pk_sanitized_tests_write)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/pk_sanitized_tests.cmake)
add_test(NAME sanitized_suite_runs_every_case
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/hostile/sanitized_coverage.sh ${CMAKE_BINARY_DIR})
set_tests_properties(sanitized_suite_runs_every_case PROPERTIES LABELS unit)

# Every seed and kept crasher through each fuzz target, once: the hand-made seeds under fuzz/seeds,
# the built ones, the game's own data files and every recording kept in replays/.
set(pk_game ${PK_GAME_DIR})  # the sanitized tree reads this tree's data files
set(pk_fuzz_inputs_save "")
set(pk_fuzz_inputs_bmp arrow bar bargreen barred bowsera bowserb bridge cloud disk fire fireball hillbg lava
    logo mario1 mario2 marioplat mgflag peasant1 peasant2 peasant3 troll1 troll2 troll3 troll4)
list(TRANSFORM pk_fuzz_inputs_bmp REPLACE "(.+)" "${pk_game}/\\1.bmp")
set(pk_fuzz_inputs_text ${pk_game}/carbon.ttf)
set(pk_fuzz_inputs_song ${pk_game}/motivati.xm)
set(pk_fuzz_inputs_sample ${pk_game}/smush.mp3 ${pk_game}/breath.mp3 ${pk_game}/sizzle.mp3 ${pk_game}/click.mp3)
set(pk_fuzz_inputs_recording ${CMAKE_CURRENT_SOURCE_DIR}/replays)
foreach(t ${PK_FUZZ_TARGETS})
  add_test(NAME asan.fuzz.${t}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/replay.sh ${PK_SANITIZED_DIR}/tests/fuzz_${t}
                   ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/${t} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/crashers/${t}
                   ${PK_SANITIZED_DIR}/tests/fuzz-seeds/${t} ${pk_fuzz_inputs_${t}})
  set_tests_properties(asan.fuzz.${t} PROPERTIES LABELS fuzz TIMEOUT 300 ENVIRONMENT "${PK_SANITIZER_ENV}")
endforeach()
