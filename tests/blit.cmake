# The fast drawing routines against Allegro's own.
pk_gtest(blit_test SOURCES unit/blit_test.cpp LIBS pk_core)
