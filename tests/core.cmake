pk_gtest(vector_test SOURCES unit/vector_test.cpp LIBS pk_core)
pk_gtest(frame_services_test SOURCES unit/frame_services_test.cpp LIBS pk_core)
pk_e2e(e2e_window e2e/window_test.sh)

# The frame services' start-up on a real X server: a gtest program of its own, run under Xvfb.
add_executable(startup_test e2e/startup_test.cpp)
target_link_libraries(startup_test PRIVATE pk_core GTest::gtest_main)
target_include_directories(startup_test PRIVATE ${PROJECT_SOURCE_DIR})
add_test(NAME e2e_startup COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/startup_test.sh $<TARGET_FILE:startup_test>)
set_tests_properties(e2e_startup PROPERTIES LABELS e2e TIMEOUT 300
  ENVIRONMENT "PK_GAME_DIR=${PK_GAME_DIR};PK_E2E_LIB=${CMAKE_CURRENT_SOURCE_DIR}/e2e/lib.sh;PK_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/e2e-tmp")

pk_gtest(core_text_test SOURCES screens/core_text_test.cpp LIBS pk_core LABELS screens)
# The player's options read from the environment.
pk_gtest(options_test SOURCES unit/options_test.cpp LIBS pk_core)
pk_gtest(drawnboxes_test SOURCES unit/drawnboxes_test.cpp LIBS pk_core)
