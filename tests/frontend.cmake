pk_gtest(unlocks_test SOURCES unit/unlocks_test.cpp LIBS pk_unlocks)
pk_gtest(menu_test SOURCES screens/menu_test.cpp LIBS pk_frontend LABELS screens)
pk_e2e(e2e_menu e2e/menu_test.sh)
