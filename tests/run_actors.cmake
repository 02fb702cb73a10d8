# The troll run's actors: peasants, smashing and the banner, the status display, gore bursts; the run
# robot that plays whole runs headless; and a smash played on the real binary.
add_library(pk_run_robot STATIC robot/run_robot.cpp)
target_include_directories(pk_run_robot PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pk_run_robot PUBLIC pk_trollrun pk_harness)

pk_gtest(run_smash_test SOURCES unit/run_smash_test.cpp LIBS pk_trollrun)
pk_gtest(run_peasant_test SOURCES unit/run_peasant_test.cpp LIBS pk_trollrun)
pk_gtest(run_gore_test SOURCES unit/run_gore_test.cpp LIBS pk_trollrun)
pk_gtest(run_status_test SOURCES screens/run_status_test.cpp LIBS pk_trollrun LABELS screens)
pk_gtest(run_smash_banner_test SOURCES screens/run_smash_banner_test.cpp LIBS pk_trollrun LABELS screens)
pk_gtest(run_smash_robot_test SOURCES screens/run_smash_robot_test.cpp LIBS pk_run_robot LABELS screens)
pk_e2e(e2e_smash e2e/smash_test.sh)
