# The run's rules and the minigames' levels: pure functions, tested with nothing but gtest linked, so
# a rule that came to need Allegro or the game's libraries would no longer link here.
function(pk_rules_test name source)
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE GTest::gtest_main)
  gtest_discover_tests(${name} PROPERTIES LABELS unit TIMEOUT 60 DISCOVERY_TIMEOUT 60)
endfunction()
pk_rules_test(run_rules_test unit/run_rules_test.cpp)
pk_rules_test(minigame_levels_test unit/minigame_levels_test.cpp)
