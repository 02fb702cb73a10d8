# The run's own screens, the minigame interlude, the minigame modes and the whole game played headless
# and under Xvfb. Frames worth looking at are kept in frames/ beside the test programs (SaveFrame).
pk_gtest(run_screens_test SOURCES screens/run_screens_test.cpp LIBS pk_trollrun LABELS screens)
pk_gtest(interlude_test SOURCES screens/interlude_test.cpp LIBS pk_trollrun LABELS screens)
pk_gtest(mgmode_test SOURCES screens/mgmode_test.cpp LIBS pk_frontend LABELS screens)
pk_gtest(game_test LABELS screens SOURCES screens/game_test.cpp LIBS pk_frontend pk_trollrun pk_run_robot pk_minigame_robot)

# The whole game on the real binary under Xvfb, with a player that reads the screen through a small
# pixel counter of its own.
find_package(X11 REQUIRED)
add_executable(pk_game_peek e2e/game_peek.cpp)
target_link_libraries(pk_game_peek PRIVATE X11::X11)
target_include_directories(pk_game_peek PRIVATE ${PROJECT_SOURCE_DIR})
pk_e2e(e2e_game e2e/game_test.sh)
set_property(TEST e2e_game APPEND PROPERTY ENVIRONMENT "PK_GAME_PEEK=$<TARGET_FILE:pk_game_peek>"
             "PK_REPLAY_TOOL=$<TARGET_FILE:pebbleknot-replay>")
