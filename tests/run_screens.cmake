# The run's own screens, the minigame interlude, the minigame modes and the whole game played headless
# and under Xvfb. Frames worth looking at are kept in frames/ beside the test programs.
function(pk_screens_gtest name)
  pk_gtest(${name} ${ARGN} LABELS screens)
  target_compile_definitions(${name} PRIVATE PK_FRAMES_DIR="${CMAKE_CURRENT_BINARY_DIR}/frames")
endfunction()
pk_screens_gtest(run_screens_test SOURCES screens/run_screens_test.cpp LIBS pk_trollrun)
pk_screens_gtest(interlude_test SOURCES screens/interlude_test.cpp LIBS pk_trollrun)
pk_screens_gtest(mgmode_test SOURCES screens/mgmode_test.cpp LIBS pk_frontend)
pk_screens_gtest(game_test SOURCES screens/game_test.cpp LIBS pk_frontend pk_trollrun pk_run_robot pk_minigame_robot)
