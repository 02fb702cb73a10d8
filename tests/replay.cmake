# Recordings: the format's reader and writer, also under AddressSanitizer.
pk_gtest(replay_test SOURCES unit/replay_test.cpp LIBS pk_core)
if(PK_OWN_ASAN_COPIES)
  add_executable(replay_asan_test unit/replay_test.cpp ${PROJECT_SOURCE_DIR}/core/replay.cpp)
  target_link_libraries(replay_asan_test PRIVATE pk_core GTest::gtest_main)
  target_compile_options(replay_asan_test PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -O1 -g)
  target_link_options(replay_asan_test PRIVATE -fsanitize=address,undefined)
  gtest_discover_tests(replay_asan_test TEST_PREFIX "asan." PROPERTIES LABELS unit TIMEOUT 300 DISCOVERY_TIMEOUT 60)
endif()

# The unlock flags a program starts on, recorded and replayed (program/menuloop.h).
pk_gtest(session_unlocks_test SOURCES unit/session_unlocks_test.cpp LIBS pk_program)
