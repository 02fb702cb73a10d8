# The screens' text helper (core/textstrip.h): lifetimes of its fonts and strips, the built-in-font
# fallback, clean edges on masked strips, and the menu drawn through it.
# textstrip_live counts live Allegro bitmaps and text-layer fonts for any test program linking it.
add_library(textstrip_live STATIC screens/textstrip_live.cpp)
target_link_libraries(textstrip_live PUBLIC pk_text)
target_include_directories(textstrip_live PUBLIC ${PROJECT_SOURCE_DIR})
target_link_options(textstrip_live INTERFACE
  "LINKER:--wrap=_Z16alfont_load_fontPKc" "LINKER:--wrap=_Z19alfont_destroy_fontP11ALFONT_FONT")

pk_gtest(textstrip_test SOURCES screens/textstrip_test.cpp LIBS pk_frontend textstrip_live LABELS screens)
pk_gtest(textstrip_edges_test SOURCES screens/textstrip_edges_test.cpp LIBS pk_core LABELS screens)
add_dependencies(textstrip_test pk_font)
add_dependencies(textstrip_edges_test pk_font)
pk_gtest(textstrip_screens_test SOURCES screens/textstrip_screens_test.cpp
         LIBS pk_frontend pk_trollrun textstrip_live LABELS screens)
add_dependencies(textstrip_screens_test pk_font)
