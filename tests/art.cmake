# Sprites, collision, the BMP check and the generated art.
pk_gtest(sprite_test SOURCES unit/sprite_test.cpp LIBS pk_core)
pk_gtest(bmp_check_test SOURCES unit/bmp_check_test.cpp LIBS pk_core)

# The BMP table and the fuzzer again with AddressSanitizer: the sprite and the check are compiled
# into the program itself, so the instrumented copies are the ones that run.
function(pk_art_asan name)
  pk_gtest(${name} SOURCES ${ARGN} ${PROJECT_SOURCE_DIR}/core/sprite.cpp
           ${PROJECT_SOURCE_DIR}/core/bmpcheck.cpp LIBS pk_core LABELS ${PK_ASAN_LABELS})
  target_compile_options(${name} PRIVATE -fsanitize=address -fno-omit-frame-pointer -O1 -g)
  target_link_options(${name} PRIVATE -fsanitize=address)
endfunction()
set(PK_ASAN_LABELS unit)
pk_art_asan(bmp_check_asan_test unit/bmp_check_test.cpp unit/sprite_test.cpp unit/bmp_asan_options.cpp)
set(PK_ASAN_LABELS fuzz)
pk_art_asan(bmp_fuzz_test fuzz/bmp_fuzz_test.cpp unit/bmp_asan_options.cpp)

# The generated images as the game loads them; needs them built first.
pk_gtest(art_test SOURCES screens/art_test.cpp LIBS pk_core LABELS screens)
add_dependencies(art_test pk_art)
