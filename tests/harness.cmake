# The harness's own pieces that every screen test and robot stands on.
pk_gtest(pixel_reader_test SOURCES unit/pixel_reader_test.cpp LIBS pk_core)
