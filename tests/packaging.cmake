# The Debian package and the installed launcher.
pk_e2e(e2e_package e2e/package_test.sh)
set_property(TEST e2e_package APPEND PROPERTY ENVIRONMENT "PK_BUILD_DIR=${CMAKE_BINARY_DIR}"
             "PK_REPLAYS=${CMAKE_CURRENT_SOURCE_DIR}/replays")
