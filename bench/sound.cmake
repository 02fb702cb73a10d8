# The song rendered by libopenmpt as the game renders it, and loading the four sound effects.
pk_bench(sound_bench SOURCES sound_bench.cpp LIBS pk_sound_testing)
add_dependencies(sound_bench pk_audio)
