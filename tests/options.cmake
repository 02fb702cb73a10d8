# The player's options through the launcher, as the installed game runs it.
pk_e2e(e2e_options e2e/options_test.sh)
set_property(TEST e2e_options APPEND PROPERTY ENVIRONMENT "PK_LAUNCHER=${PROJECT_SOURCE_DIR}/packaging/pebbleknot.sh")
