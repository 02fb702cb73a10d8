# The fast drawing routines against Allegro's own, and the hill drawn with them against its masked copies.
pk_gtest(blit_test SOURCES unit/blit_test.cpp LIBS pk_core)
pk_gtest(blit_hill_test SOURCES unit/blit_hill_test.cpp LIBS pk_trollrun)
