// The screens' line writer: a plain line is written as it stands, percent signs and all, in every
// alignment and with or without anti-aliasing, in the game font and in the built-in one without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/textstrip.h"
#include "tests/harness/harness.h"

namespace {

TEST(CoreText, PlainLinesAreWrittenAsTheyStand)
{
    HeadlessStart();
    GAMEFONT game, none;
    game.Load(PK_GAME_DIR "/carbon.ttf", 24);
    ASSERT_TRUE(game.Loaded());
    none.Load("no such font.ttf", 24);
    ASSERT_FALSE(none.Loaded());
    const int white = makecol(255, 255, 255), black = makecol(0, 0, 0);
    for (const GAMEFONT* font : {&game, &none})
        for (TextAlign align : {TEXT_LEFT, TEXT_CENTRE})
            for (bool aa : {false, true})
                for (const char* text : {"100% %d%%", "%x%x%x%x", "66%"}) {
                    SCOPED_TRACE(std::string(text) + (font == &game ? " game font" : " built-in font") +
                                 (align == TEXT_LEFT ? " left" : " centred") + (aa ? " aa" : ""));
                    TEXTSTRIP line(24), want(24);
                    line.FillBlack();
                    want.FillBlack();
                    WriteLine(line.Bitmap(), *font, align, 320, 0, white, black, aa, text);
                    WriteLinef(want.Bitmap(), *font, align, 320, 0, white, black, aa, "%s", text);
                    EXPECT_TRUE(SamePixels(line.Bitmap(), want.Bitmap())) << SaveFrame(line.Bitmap(), "core_text");
                    EXPECT_GT(CountOther(line.Bitmap(), 0, 0, 640, 24, {0, 0, 0}), 30);
                    if (font == &none) {
                        // The built-in font's own width of the literal text, 24 / 8 times as wide.
                        const int expected = text_length(::font, text) * 3;
                        int right = -1, left = 640;
                        for (int y = 0; y < 24; ++y)
                            for (int x = 0; x < 640; ++x)
                                if (getpixel(line.Bitmap(), x, y) != black) {
                                    left = std::min(left, x);
                                    right = std::max(right, x);
                                }
                        EXPECT_NEAR(right - left + 1, expected, 6);
                    }
                }
}

}  // namespace
