# The troll run's world, the troll and the run's frame loop; they read the generated art, font and
# effects from the game folder.
pk_gtest(run_world_ground_test SOURCES unit/run_world_ground_test.cpp LIBS pk_trollrun)
pk_gtest(run_world_draw_test SOURCES screens/run_world_draw_test.cpp LIBS pk_trollrun LABELS screens)
pk_gtest(run_world_scene_test SOURCES screens/run_world_scene_test.cpp LIBS pk_trollrun LABELS screens)
pk_gtest(troll_test SOURCES screens/troll_test.cpp LIBS pk_trollrun LABELS screens)
pk_gtest(run_loop_test SOURCES screens/run_loop_test.cpp LIBS pk_trollrun pk_sound_testing LABELS screens)
foreach(t run_world_draw_test run_world_scene_test troll_test run_loop_test)
  add_dependencies(${t} pk_art pk_font pk_audio)
endforeach()
pk_e2e(e2e_run e2e/run_test.sh)

if(PK_OWN_ASAN_COPIES)
  # Two runs in a row, a run left by a throw and the run's art again with AddressSanitizer linked in:
  # its leak check at exit sees every allocation of the run's code, so a bitmap, font or burst lost
  # between runs, or left behind by an aborted one, fails the program.
  add_executable(run_loop_asan_test screens/run_loop_test.cpp unit/bmp_asan_options.cpp)
  target_link_libraries(run_loop_asan_test PRIVATE pk_trollrun pk_sound_testing pk_harness GTest::gtest_main)
  target_compile_definitions(run_loop_asan_test PRIVATE PK_GAME_DIR="${PK_GAME_DIR}" PK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_compile_options(run_loop_asan_test PRIVATE -fsanitize=address -fno-omit-frame-pointer)
  target_link_options(run_loop_asan_test PRIVATE -fsanitize=address)
  add_dependencies(run_loop_asan_test pk_art pk_font pk_audio)
  gtest_discover_tests(run_loop_asan_test TEST_PREFIX "asan." TEST_FILTER "Run.ASecond*:Run.ARunLeft*:RunArt.*"
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES LABELS screens TIMEOUT 300 DISCOVERY_TIMEOUT 60)
endif()
