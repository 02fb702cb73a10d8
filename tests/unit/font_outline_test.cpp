// Fonts whose outlines no real font has: a glyph many times wider than the line is refused before
// FreeType renders it, the size cannot be set, and the game treats the font as missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "core/textstrip.h"
#include "platform/text/ttftext.h"
#include "tests/harness/harness.h"
#include "tests/unit/font_builder.h"

namespace {

using ttftest::Box;
using ttftest::Font;

std::string WriteFont(const std::string& name, const Font& font)
{
    const std::string path = ::testing::TempDir() + "pk_" + std::to_string(getpid()) + "_" + name + ".ttf";
    const ttftest::Bytes bytes = ttftest::Build(font);
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// The plain font with one character's glyph replaced by a single box.
Font WithGlyph(uint16_t c, Box box)
{
    Font font = ttftest::Plain();
    font.glyphs[font.charToGlyph.at(c)].boxes = {box};
    return font;
}

// Like the damaged font found by fuzzing: no character maps to a glyph, and the missing-character
// shape that every one of them falls back on is 30 em wide.
Font HugeMissingShapeAndNoMap()
{
    Font font = ttftest::Plain();
    font.charToGlyph.clear();
    font.glyphs[0].boxes = {{0, 0, 30000, 700}};
    return font;
}

struct Case {
    const char* name;
    Font font;
    bool usable;
};

const Case kCases[] = {
    {"plain", ttftest::Plain(), true},
    // A wide glyph a real font may have, such as a long dash.
    {"letter_6_em_wide", WithGlyph('W', {0, 0, 6000, 600}), true},
    // Outlines far wider than any line: every character, or just one.
    {"missing_shape_30_em_wide_and_no_map", HugeMissingShapeAndNoMap(), false},
    {"letter_30_em_wide", WithGlyph('W', {0, 0, 30000, 600}), false},
    {"letter_reaching_30_em_left", WithGlyph('!', {-30000, 0, 100, 600}), false},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FontOutline : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { HeadlessStart(); }
};

TEST_P(FontOutline, AbsurdOutlinesAreRefusedBeforeRendering)
{
    const Case& c = GetParam();
    const std::string path = WriteFont(c.name, c.font);
    ALFONT_FONT* f = alfont_load_font(path.c_str());
    ASSERT_NE(f, nullptr) << "the fixture itself must be a font FreeType opens";

    for (int size : {36, 24}) {
        SCOPED_TRACE(size);
        const unsigned long before = alfont_glyph_rasterisations();
        const int result = alfont_set_font_size(f, size);
        const unsigned long rendered = alfont_glyph_rasterisations() - before;
        if (!c.usable) {
            EXPECT_EQ(result, -1);
            // Refused from its box alone: no glyph as large as the damaged one was handed to FreeType's
            // renderer (the damaged font's missing shape stands for every character).
            EXPECT_LT(rendered, 95u);
            if (c.font.charToGlyph.empty()) {
                EXPECT_EQ(rendered, 0u);
            }
            EXPECT_EQ(alfont_set_font_size(f, size), -1) << "asking again must not succeed";
            continue;
        }
        ASSERT_EQ(result, 0);
        EXPECT_GT(rendered, 0u);
        BITMAP* strip = create_bitmap(640, size);
        clear_to_color(strip, makecol(0, 0, 0));
        alfont_textout_centre_ex(strip, f, "HIT MISS BAD", 320, 0, makecol(255, 255, 255), -1);
        EXPECT_GT(CountColour(strip, 0, 0, 640, size, Rgb{255, 255, 255}), 50) << SaveFrame(strip, c.name);
        destroy_bitmap(strip);
    }
    alfont_destroy_font(f);

    GAMEFONT game;
    game.Load(path.c_str(), 36);
    EXPECT_EQ(game.Loaded(), c.usable);
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontOutline, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
