# Frame costs of every screen in units of a frame-sized memcpy, and the loading a player waits through.
pk_bench(pebbleknot_bench SOURCES pebbleknot_bench.cpp LIBS pk_frontend pk_trollrun)
add_dependencies(pebbleknot_bench pk_art pk_audio pk_font)

# Measured from outside the real game under Xvfb (bench/xvfb_figures.sh runs them): start-up to the
# first menu frame, and the frame rate of a recorded run.
find_package(X11 REQUIRED)
add_executable(pk_startup_probe startup_probe.cpp)
target_link_libraries(pk_startup_probe PRIVATE X11::X11)
target_include_directories(pk_startup_probe PRIVATE ${PROJECT_SOURCE_DIR})
add_executable(pk_recording_rate recording_rate.cpp)
target_link_libraries(pk_recording_rate PRIVATE pk_core)
set_target_properties(pk_startup_probe pk_recording_rate PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
