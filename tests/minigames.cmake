# The minigames played frame by frame, and the robot player that other tests use to win or lose them.
add_library(pk_minigame_robot STATIC robot/minigame_robot.cpp)
target_include_directories(pk_minigame_robot PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pk_minigame_robot PUBLIC pk_core)

pk_gtest(minigame_contract_test SOURCES screens/minigame_contract_test.cpp LIBS pk_minigames LABELS screens)
pk_gtest(stopdisk_test SOURCES screens/stopdisk_test.cpp LIBS pk_minigames LABELS screens)
pk_gtest(killmario_test SOURCES screens/killmario_test.cpp LIBS pk_minigames LABELS screens)
pk_gtest(minigame_robot_test SOURCES screens/minigame_robot_test.cpp LIBS pk_minigames pk_minigame_robot
         LABELS screens)
pk_e2e(e2e_minigames e2e/minigames_test.sh)
