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
