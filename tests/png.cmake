# The tools' PNG writer (platform/png), read back through libpng.
pk_gtest(png_test SOURCES unit/png_test.cpp LIBS pk_png PkgConfig::LIBPNG)
