# Sprites, collision, the BMP check and the generated art.
pk_gtest(sprite_test SOURCES unit/sprite_test.cpp LIBS pk_core)
pk_gtest(bmp_check_test SOURCES unit/bmp_check_test.cpp LIBS pk_core)

# The BMP table and the fuzzer again with AddressSanitizer: the sprite and the check are compiled
# into the program itself, so the instrumented copies are the ones that run. Built like pk_gtest,
# with "asan." before the test names so they stand apart from the plain build's.
function(pk_art_asan name label)
  add_executable(${name} ${ARGN} ${PROJECT_SOURCE_DIR}/core/sprite.cpp ${PROJECT_SOURCE_DIR}/platform/bmp/bmpcheck.cpp
                 unit/bmp_asan_options.cpp)
  target_link_libraries(${name} PRIVATE pk_core pk_harness GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE PK_GAME_DIR="${PK_GAME_DIR}" PK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE -fsanitize=address -fno-omit-frame-pointer -O1 -g)
  target_link_options(${name} PRIVATE -fsanitize=address)
  gtest_discover_tests(${name} TEST_PREFIX "asan." WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES LABELS "${label}" TIMEOUT 300 DISCOVERY_TIMEOUT 60)
endfunction()
if(PK_OWN_ASAN_COPIES)
  pk_art_asan(bmp_check_asan_test unit unit/bmp_check_test.cpp unit/sprite_test.cpp)
endif()
pk_art_asan(bmp_fuzz_test fuzz fuzz/bmp_fuzz_test.cpp)

# Rotated drawing against Allegro's rotate_sprite, and again with UndefinedBehaviorSanitizer stopping
# at the first fault: the sprite is compiled into the program, so its instrumented copy is the one
# that runs, shifts and overflows of the position included.
pk_gtest(sprite_rotation_test SOURCES unit/sprite_rotation_test.cpp LIBS pk_core)
add_executable(sprite_rotation_ubsan_test unit/sprite_rotation_test.cpp ${PROJECT_SOURCE_DIR}/core/sprite.cpp)
target_link_libraries(sprite_rotation_ubsan_test PRIVATE pk_core pk_harness GTest::gtest_main)
target_compile_options(sprite_rotation_ubsan_test PRIVATE -fsanitize=undefined -fno-sanitize-recover=all -O1 -g)
target_link_options(sprite_rotation_ubsan_test PRIVATE -fsanitize=undefined)
gtest_discover_tests(sprite_rotation_ubsan_test TEST_PREFIX "ubsan." WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                     PROPERTIES LABELS unit TIMEOUT 300 DISCOVERY_TIMEOUT 60)

# The generated images as the game loads them; needs them built first.
pk_gtest(art_test SOURCES screens/art_test.cpp LIBS pk_core LABELS screens)
add_dependencies(art_test pk_art)
