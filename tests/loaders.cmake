# Reading data files safely: fonts with absurd outlines, and every loader given a FIFO, a directory or
# a device in place of its file.
pk_gtest(font_outline_test SOURCES unit/font_outline_test.cpp LIBS pk_core)
pk_gtest(loader_special_files_test SOURCES unit/loader_special_files_test.cpp LIBS pk_core pk_unlocks)
add_dependencies(loader_special_files_test pk_art pk_font)
# Whole-file reads at the file's size.
pk_gtest(datafile_test SOURCES unit/datafile_test.cpp LIBS pk_fileio)

# The song tool on bad scores, run as the build runs it.
pk_gtest(songtool_test SOURCES unit/songtool_test.cpp)
target_compile_definitions(songtool_test PRIVATE PK_SONGTOOL="$<TARGET_FILE:pk_songtool>")
add_dependencies(songtool_test pk_songtool)

# Start-up of the graphics on a real X server of its own (Xvfb), the back buffer's failure included.
pk_gtest(startup_graphics_test SOURCES unit/startup_graphics_test.cpp LIBS pk_core LABELS e2e)

# The real game with a FIFO, a directory or a device link in place of its save, logo and font.
pk_e2e(e2e_loader_hostile_files e2e/loader_hostile_files_test.sh)
