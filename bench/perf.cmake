# Frame costs of every screen in units of a frame-sized memcpy, and the loading a player waits through.
pk_bench(pebbleknot_bench SOURCES pebbleknot_bench.cpp LIBS pk_frontend pk_trollrun)
add_dependencies(pebbleknot_bench pk_art pk_audio pk_font)
