# Recorded games replayed headless: the regression games and the tool's handling of bad recordings.
pk_e2e(e2e_replay_tool e2e/replay_tool_test.sh)
set_property(TEST e2e_replay_tool APPEND PROPERTY ENVIRONMENT
  "PK_REPLAY_TOOL=$<TARGET_FILE:pebbleknot-replay>;PK_REPLAYS=${CMAKE_CURRENT_SOURCE_DIR}/replays")
