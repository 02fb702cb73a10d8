# Recorded games replayed headless: the regression games and the tool's handling of bad recordings.
pk_e2e(e2e_replay_tool e2e/replay_tool_test.sh)
set_property(TEST e2e_replay_tool APPEND PROPERTY ENVIRONMENT
  "PK_REPLAY_TOOL=$<TARGET_FILE:pebbleknot-replay>;PK_REPLAYS=${CMAKE_CURRENT_SOURCE_DIR}/replays")

# Where a recording may be written: refused targets and a disk that fills up, in the real game.
pk_e2e(e2e_recording_targets e2e/recording_targets_test.sh)
set_property(TEST e2e_recording_targets APPEND PROPERTY ENVIRONMENT
  "PK_REPLAY_TOOL=$<TARGET_FILE:pebbleknot-replay>;PK_REPLAYS=${CMAKE_CURRENT_SOURCE_DIR}/replays")

# Signals, a second copy and keys held at start-up, in the real game; recordings show what it played.
pk_e2e(e2e_quit_signals e2e/quit_signals_test.sh)
set_property(TEST e2e_quit_signals APPEND PROPERTY ENVIRONMENT "PK_REPLAY_TOOL=$<TARGET_FILE:pebbleknot-replay>")
