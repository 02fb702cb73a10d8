// The screens' line writer: a plain line is written as it stands, percent signs and all, in every
// alignment and with or without anti-aliasing, in the game font and in the built-in one without it;
// and the box it reports holds every pixel the line writes, no more than the line's own extent.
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

// The box of what a line writes: every pixel written lies inside it, and where the line has a
// background (written whole) or is anti-aliased (its glyphs' pixels reach their boxes' edges) and lies
// inside the target, the written pixels reach each of its edges too. Lines at the middle and the edges, glyphs reaching left
// of their pen and below the baseline, a blank and an empty line.
TEST(CoreText, LineBoxHoldsExactlyWhatTheLineWrites)
{
    HeadlessStart();
    GAMEFONT game, none;
    game.Load(PK_GAME_DIR "/carbon.ttf", 36);
    ASSERT_TRUE(game.Loaded());
    none.Load("no such font.ttf", 36);
    const int white = makecol(255, 255, 255), black = makecol(0, 0, 0), grey = makecol(60, 60, 60);
    BITMAP* target = create_bitmap(640, 100);
    const int places[][2] = {{320, 30}, {6, 2}, {630, 80}, {-40, -10}};
    for (const GAMEFONT* font : {&game, &none})
        for (TextAlign align : {TEXT_LEFT, TEXT_CENTRE})
            for (bool aa : {false, true})
                for (int background : {-1, grey})
                    for (const char* text : {"NEW GAME", "TIME: 1000", "jfy?(W)", " ", ""})
                        for (const auto& at : places) {
                            SCOPED_TRACE(std::string("\"") + text + "\"" + (font == &game ? " game font" : " built-in") +
                                         (align == TEXT_LEFT ? " left" : " centred") + (aa ? " aa" : "") +
                                         (background == -1 ? "" : " background") + " at " + std::to_string(at[0]) +
                                         "," + std::to_string(at[1]));
                            clear_to_color(target, black);
                            WriteLine(target, *font, align, at[0], at[1], white, background, aa, text);
                            const BOX box = LineBox(target, *font, align, at[0], at[1], background, text);
                            int x0 = 640, y0 = 100, x1 = 0, y1 = 0;
                            for (int y = 0; y < 100; ++y)
                                for (int x = 0; x < 640; ++x)
                                    if (getpixel(target, x, y) != black) {
                                        x0 = std::min(x0, x);
                                        y0 = std::min(y0, y);
                                        x1 = std::max(x1, x + 1);
                                        y1 = std::max(y1, y + 1);
                                    }
                            if (x0 >= x1) {
                                EXPECT_TRUE(background == -1 || box.Empty() || box.x1 <= 0 || box.x0 >= 640)
                                    << "a background box where nothing was written";
                                continue;
                            }
                            ASSERT_FALSE(box.Empty());
                            EXPECT_LE(box.x0, x0);
                            EXPECT_LE(box.y0, y0);
                            EXPECT_GE(box.x1, x1);
                            EXPECT_GE(box.y1, y1);
                            const bool inside = box.x0 >= 0 && box.y0 >= 0 && box.x1 <= 640 && box.y1 <= 100;
                            if (inside && (background != -1 || (aa && font == &game))) {
                                EXPECT_EQ(box.x0, x0);
                                EXPECT_EQ(box.y0, y0);
                                EXPECT_EQ(box.x1, x1);
                                EXPECT_EQ(box.y1, y1);
                            }
                        }
    destroy_bitmap(target);
}

}  // namespace
