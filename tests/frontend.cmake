pk_gtest(unlocks_test SOURCES unit/unlocks_test.cpp LIBS pk_frontend)
