# The soak (soak.cpp): a million frames of seeded random play through main's menu loop, sampling what
# could pile up; run by hand, figures in README.md. It plays through the test harness and robots'
# folder helpers and counts live bitmaps and fonts with textstrip_live.
add_executable(pk_soak soak.cpp)
target_link_libraries(pk_soak PRIVATE pk_program pk_run_robot pk_harness textstrip_live)
target_include_directories(pk_soak PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(pk_soak PRIVATE PK_GAME_DIR="${PK_GAME_DIR}")
target_link_options(pk_soak PRIVATE -Wl,--wrap=_Z15DisplayMainMenuii)
set_target_properties(pk_soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

# A short soak in the test run: sixty thousand frames, thirty-odd returns to the menu.
add_test(NAME soak_short COMMAND pk_soak 60000 7)
set_tests_properties(soak_short PROPERTIES LABELS soak TIMEOUT 600)
