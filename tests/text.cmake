# The text layer: its reading of UTF-8/Latin-1 lines, and the game font drawn as the screens draw it.
pk_gtest(text_utf8_test SOURCES unit/text_utf8_test.cpp LIBS pk_text PkgConfig::FREETYPE)
pk_gtest(text_render_test SOURCES screens/text_render_test.cpp LIBS pk_text PkgConfig::FREETYPE LABELS screens)
add_dependencies(text_render_test pk_font)
