# Cached text drawing beside uncached FreeType rendering, and the frame flip's blit beside memcpy.
pk_bench(text_bench SOURCES text_bench.cpp LIBS pk_text PkgConfig::FREETYPE)
add_dependencies(text_bench pk_font)
pk_bench(flip_bench SOURCES flip_bench.cpp LIBS PkgConfig::ALLEGRO)
