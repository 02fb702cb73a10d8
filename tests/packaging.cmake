# The Debian package and the installed launcher. The package is built once (the game and its data
# only, in parallel), which takes longer than the other e2e tests on a small machine: its COST starts
# it first, so that it is not the last test running on a fresh checkout (which has no timings yet).
pk_e2e(e2e_package e2e/package_test.sh)
set_property(TEST e2e_package APPEND PROPERTY ENVIRONMENT "PK_BUILD_DIR=${CMAKE_BINARY_DIR}"
             "PK_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "PK_REPLAYS=${CMAKE_CURRENT_SOURCE_DIR}/replays")
set_tests_properties(e2e_package PROPERTIES TIMEOUT 900 COST 1000)

# The set-up's package lists agree with debian/control's Build-Depends and Depends.
add_test(NAME packaging_build_depends
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/build_depends_test.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(packaging_build_depends PROPERTIES LABELS unit)
find_package(X11 REQUIRED)
add_executable(pk_window_icon_dump e2e/window_icon_dump.cpp)
target_link_libraries(pk_window_icon_dump PRIVATE X11::X11)
target_include_directories(pk_window_icon_dump PRIVATE ${PROJECT_SOURCE_DIR})
set_property(TEST e2e_package APPEND PROPERTY ENVIRONMENT "PK_WINDOW_ICON_DUMP=$<TARGET_FILE:pk_window_icon_dump>")

# debian/rules honours nocheck.
add_test(NAME packaging_rules COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/rules_test.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(packaging_rules PROPERTIES LABELS unit)

# One version in the changelog, the launcher, the AppStream releases and the man page.
add_test(NAME packaging_versions COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/versions_test.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(packaging_versions PROPERTIES LABELS unit)
