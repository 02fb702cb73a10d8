// The text layer on any font file: loaded from the bytes, set to both of the game's sizes, and every
// printable character drawn plain and anti-aliased, on black and on the mask colour, at the edges of
// its target and past them, with nothing drawn outside the target's clip rectangle.
#include <string>

#include "platform/text/ttftext.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
BITMAP* strip = nullptr;   // a wide strip, its right part past the clip rectangle
std::string printable;

void DrawAll(ALFONT_FONT* f, int mask)
{
    // Sixteen characters at a time, so every glyph lands inside the bitmap.
    for (size_t i = 0; i < printable.size(); i += 16) {
        const std::string part = printable.substr(i, 16);
        clear_to_color(strip, 0);
        alfont_textout_centre_ex(strip, f, part.c_str(), 320, 0, makecol(255, 255, 255), -1);
        alfont_textout_centre_aa(strip, f, part.c_str(), 320, 4, makecol(200, 200, 255));
        clear_to_color(strip, mask);
        alfont_textprintf_aa_ex(strip, f, 0, 0, makecol(255, 0, 0), mask, "%s", part.c_str());
        alfont_textprintf_centre_ex(strip, f, 600, -8, makecol(0, 0, 100), makecol(0, 0, 0), "%s", part.c_str());
        alfont_textprintf_ex(strip, f, -20, 30, makecol(255, 255, 255), -1, "%s", part.c_str());
        // Nothing lands right of the clip rectangle.
        for (int y = 0; y < strip->h; ++y)
            for (int x = 640; x < strip->w; ++x)
                PK_FUZZ_CHECK(getpixel(strip, x, y) == 0x123456);
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pkfuzz::StartAllegro();
    alfont_init();
    strip = create_bitmap(700, 48);
    for (char c = 32; c < 127; ++c)
        printable += c;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ALFONT_FONT* f = alfont_load_font(pkfuzz::AsFile("ttf", data, size));
    if (!f)
        return 0;
    const int mask = makecol(255, 0, 255);
    for (int h : {24, 36}) {
        if (alfont_set_font_size(f, h) != 0)
            continue;
        PK_FUZZ_CHECK(alfont_text_height(f) == h);
        alfont_text_length(f, printable.c_str());
        rectfill(strip, 640, 0, strip->w - 1, strip->h - 1, 0x123456);
        set_clip_rect(strip, 0, 0, 639, strip->h - 1);
        DrawAll(f, mask);
        set_clip_rect(strip, 0, 0, strip->w - 1, strip->h - 1);
    }
    alfont_destroy_font(f);
    return 0;
}
