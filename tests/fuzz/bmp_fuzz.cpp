// The BMP check and the sprite's loading of the same file: the check decides alone whether Allegro's
// reader sees the bytes, an image is loaded exactly when the check passes, and a loaded image is drawn
// opaque, masked and turned (by an angle from the input) into the back buffer without fault.
#include <cstring>

#include "core/sprite.h"
#include "platform/bmp/bmpcheck.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pkfuzz::StartAllegro();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool safe = BmpBytesAreSafe(data, size);
    SPRITE sprite;
    sprite.LoadImage(pkfuzz::AsFile("bmp", data, size));
    const int w = sprite.GetWidth(), h = sprite.GetHeight();
    PK_FUZZ_CHECK(safe == (w > 0));
    if (!safe) {
        PK_FUZZ_CHECK(h == 0);
        return 0;
    }
    PK_FUZZ_CHECK(w <= kBmpMaxSide && h > 0 && h <= kBmpMaxSide);
    int32_t turn = 0;
    if (size >= 4)
        std::memcpy(&turn, data + size - 4, 4);
    sprite.DisplayXY(320 - w / 2, 240 - h / 2);
    sprite.DisplayMaskedXY(-w / 2, 480 - h / 2);
    sprite.DisplayRotatedXY(600 - w / 2, 40 - h / 2, (turn % 100000) / 64.0);
    return 0;
}
