// Text drawing from the glyph cache beside the same line rendered by FreeType glyph by glyph without a
// cache, at the game's two sizes, into the 640-wide strips the screens use.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/text/internal.h"
#include "platform/text/ttftext.h"

namespace {

const char* const kFontPath = PK_GAME_DIR "/carbon.ttf";
const char* const kScore = "SCORE: 123456";
const char* const kLongLine = "DON'T MISS AND DON'T LET ANY PEASANTS PASS YOU!";

// Runs its set-up once per process, however many benchmarks call it. A failure ends the program,
// since nothing here can draw without the library.
void StartAllegro()
{
    static bool started = false;
    if (started)
        return;
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "install_allegro failed\n");
        std::exit(1);
    }
    // create_bitmap and makecol follow this depth. Uncached writes strip rows as uint32_t, so a
    // smaller depth would send its writes past the row.
    set_color_depth(32);
    alfont_init();
    started = true;
}

// Exits rather than returning null, so callers use the result unchecked; they own the font and
// must destroy it.
ALFONT_FONT* LoadFont(int size)
{
    StartAllegro();
    ALFONT_FONT* f = alfont_load_font(kFontPath);
    if (!f) {
        std::fprintf(stderr, "cannot load %s\n", kFontPath);
        std::exit(1);
    }
    alfont_set_font_size(f, size);
    return f;
}

void Cached(benchmark::State& state, int size, const char* text, bool aa)
{
    ALFONT_FONT* f = LoadFont(size);
    BITMAP* strip = create_bitmap(640, size);
    // Plain text is drawn with background -1, which leaves the pixels around the glyphs alone, so
    // the strip starts in Allegro's mask colour. Antialiased text blends over black, as in
    // Uncached.
    clear_to_color(strip, aa ? makecol(0, 0, 0) : makecol(255, 0, 255));
    const int colour = makecol(255, 255, 255);
    // Read after LoadFont has sized the font, so the counter shows only glyphs rasterised while
    // drawing.
    const unsigned long before = alfont_glyph_rasterisations();
    for (auto _ : state) {
        if (aa)
            alfont_textout_centre_aa(strip, f, text, 320, 0, colour);
        else
            alfont_textout_centre_ex(strip, f, text, 320, 0, colour, -1);
        benchmark::ClobberMemory();
    }
    state.counters["rasterised"] = static_cast<double>(alfont_glyph_rasterisations() - before);
    destroy_bitmap(strip);
    alfont_destroy_font(f);
}

// The same line drawn straight from FreeType: each glyph loaded and rendered every time, then blended
// (or, for plain text, thresholded) into the strip, at the scale the cached font uses.
void Uncached(benchmark::State& state, int size, const char* text, bool aa)
{
    // The cached font supplies the scale, baseline and centred start, so both versions put the
    // line in the same place; it is freed before timing begins.
    ALFONT_FONT* sized = LoadFont(size);
    const FT_F26Dot6 ppem64 = sized->ppem64;
    const int baseline = sized->baseline;
    const int x0 = 320 - alfont_text_length(sized, text) / 2;
    alfont_destroy_font(sized);

    FT_Library library;
    FT_Face face;
    // At 72 dpi a point is one pixel, so ppem64 passes unchanged as a size in 64ths of a pixel.
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontPath, 0, &face) != 0 ||
        FT_Set_Char_Size(face, 0, ppem64, 72, 72) != 0) {
        state.SkipWithError("FreeType could not open the font");
        return;
    }
    BITMAP* strip = create_bitmap(640, size);
    clear_to_color(strip, makecol(0, 0, 0));
    const uint32_t colour = static_cast<uint32_t>(makecol(255, 255, 255));
    for (auto _ : state) {
        // The pen counts 64ths of a pixel, so fractions of an advance add up along the line
        // instead of being rounded away at each glyph.
        long pen = static_cast<long>(x0) * 64;
        for (const char* p = text; *p; ++p) {
            if (FT_Load_Char(face, static_cast<unsigned char>(*p), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
                continue;
            const FT_GlyphSlot g = face->glyph;
            // Adding 32 rounds to the nearest pixel: a pen of 6440 (100.625 pixels) gives 101.
            const int gx = static_cast<int>((pen + 32) >> 6) + g->bitmap_left;
            const int gy = baseline - g->bitmap_top;
            for (unsigned row = 0; row < g->bitmap.rows; ++row) {
                const int y = gy + static_cast<int>(row);
                // These writes bypass Allegro's clipping, so rows and columns outside the strip
                // must be skipped here.
                if (y < 0 || y >= strip->h)
                    continue;
                uint32_t* dst = reinterpret_cast<uint32_t*>(strip->line[y]);
                // Rows are pitch bytes apart, which can be more than the glyph's width.
                const unsigned char* src = g->bitmap.buffer + row * g->bitmap.pitch;
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    const int x = gx + static_cast<int>(col);
                    const uint32_t a = src[col];
                    if (x < 0 || x >= strip->w || a == 0)
                        continue;
                    if (!aa) {
                        if (a >= 128)
                            dst[x] = colour;
                        continue;
                    }
                    // Coverage a weighs the text colour and 255 - a what is already there; the 127
                    // rounds to nearest. White over black at a = 128 gives (255 * 128 + 127) / 255
                    // = 128.
                    const uint32_t d = dst[x], na = 255 - a;
                    const uint32_t r = (((d >> 16) & 255) * na + ((colour >> 16) & 255) * a + 127) / 255;
                    const uint32_t gg = (((d >> 8) & 255) * na + ((colour >> 8) & 255) * a + 127) / 255;
                    const uint32_t b = ((d & 255) * na + (colour & 255) * a + 127) / 255;
                    dst[x] = (r << 16) | (gg << 8) | b;
                }
            }
            // Turns the unhinted 16.16 advance into 64ths, rounded: 12.5 pixels is 819200, which
            // becomes 800.
            pen += (g->linearHoriAdvance + 512) >> 10;
        }
        benchmark::ClobberMemory();
    }
    destroy_bitmap(strip);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// What a screen pays once when it starts: loading carbon.ttf and sizing it (which rasterises ASCII).
void LoadAndSize(benchmark::State& state, int size)
{
    // Called before the loop so the one-time library start is not timed.
    StartAllegro();
    for (auto _ : state) {
        ALFONT_FONT* f = alfont_load_font(kFontPath);
        alfont_set_font_size(f, size);
        alfont_destroy_font(f);
    }
}

BENCHMARK_CAPTURE(Cached, score24_aa, 24, kScore, true);
BENCHMARK_CAPTURE(Cached, score24_plain, 24, kScore, false);
BENCHMARK_CAPTURE(Uncached, score24_aa, 24, kScore, true);
BENCHMARK_CAPTURE(Uncached, score24_plain, 24, kScore, false);
BENCHMARK_CAPTURE(Cached, line36_aa, 36, kLongLine, true);
BENCHMARK_CAPTURE(Cached, line36_plain, 36, kLongLine, false);
BENCHMARK_CAPTURE(Uncached, line36_aa, 36, kLongLine, true);
BENCHMARK_CAPTURE(Uncached, line36_plain, 36, kLongLine, false);
BENCHMARK_CAPTURE(LoadAndSize, size24, 24)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadAndSize, size36, 36)->Unit(benchmark::kMicrosecond);

}  // namespace
