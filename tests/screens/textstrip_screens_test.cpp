// The game's text screens through the shared helper: without "carbon.ttf" a troll run and both minigame
// modes are played to their end, never drawing with a font, writing their lines in the built-in font;
// with it, a run or a mode left by a throw in the middle leaves no font or bitmap behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/graphics.h"
#include "core/textstrip.h"
#include "frontend/mgmode.h"
#include "tests/harness/harness.h"
#include "tests/screens/textstrip_live.h"
#include "trollrun/trollrun.h"

namespace {

class TextScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        livehandles::Watch();
        frame.reset(create_bitmap(640, 480));  // before the counts start: it is the test's own
        bitmapsBefore = livehandles::Bitmaps();
        fontsBefore = livehandles::Fonts();
    }
    // Keys for any of the screens: Space tapped every 20 flips, Escape tapped every 200 (or only Space
    // once, to leave the intro, and then nothing); the most fonts and bitmaps seen alive on any flip,
    // and a copy of one chosen frame.
    FrameScript& Drive(FrameScript& script, int captureFlip, bool keepPressing = true)
    {
        return script.Each([this, captureFlip, keepPressing](int flip) {
            key[KEY_SPACE] = keepPressing ? flip % 20 == 5 : flip == 5;
            key[KEY_ESC] = keepPressing && flip % 200 == 60;
            mostFonts = std::max(mostFonts, livehandles::Fonts() - fontsBefore);
            mostBitmaps = std::max(mostBitmaps, livehandles::Bitmaps() - bitmapsBefore);
            if (flip == captureFlip) {
                blit(screen, frame.get(), 0, 0, 0, 0, 640, 480);
                captured = frame.get();
            }
        });
    }
    struct Free {
        void operator()(BITMAP* b) const { destroy_bitmap(b); }
    };
    int bitmapsBefore = 0, fontsBefore = 0, mostFonts = 0, mostBitmaps = 0;
    std::unique_ptr<BITMAP, Free> frame;
    BITMAP* captured = nullptr;  // the frame, once copied
};

// Pixels of rows [top, top + 36) of the frame unlike the built-in font's line, each pixel enlarged to
// an sx x sy block, white on black, centred on x 320.
int DiffersFromFallbackLine(BITMAP* frame, int top, const char* text, int sx = 4, int sy = 4)
{
    const int w = text_length(font, text), h = text_height(font);
    BITMAP* small = create_bitmap(w, h);
    clear_to_color(small, 0);
    textout_ex(small, font, text, 0, 0, makecol(255, 255, 255), -1);
    const int left = 320 - w * sx / 2;
    int differ = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 640; ++x) {
            const int col = (x - left) / sx, row = y / sy;
            const bool ink = x >= left && col < w && row < h && getpixel(small, col, row) != 0;
            differ += !(PixelAt(frame, x, top + y) == (ink ? Rgb{255, 255, 255} : Rgb{0, 0, 0}));
        }
    destroy_bitmap(small);
    return differ;
}

TEST_F(TextScreens, ARunWithoutTheFontIsPlayedThroughInTheBuiltInFont)
{
    GameFolder folder(PK_GAME_DIR, {"carbon.ttf"});
    {
        TROLLRUN run;
        FrameScript script;
        Drive(script, 1).Limit(20000).Install();
        run.DoTrollRun();
    }
    EXPECT_EQ(mostFonts, 0);
    EXPECT_GT(mostBitmaps, 10);  // the run's art was there
    ASSERT_TRUE(captured);
    // Each line fits the screen: the longest narrowed to the font's own width, half as high.
    EXPECT_EQ(DiffersFromFallbackLine(captured, 10, "THIS IS PEBBLEKNOT!"), 0);
    EXPECT_EQ(DiffersFromFallbackLine(captured, 120, "SMASH AS MANY PEASANTS AS YOU CAN!", 2, 4), 0);
    EXPECT_EQ(DiffersFromFallbackLine(captured, 200, "DON'T MISS AND DON'T LET ANY PEASANTS PASS YOU!", 1, 2), 0)
        << SaveFrame(captured, "textstrip_intro_no_font");
    EXPECT_EQ(livehandles::Bitmaps(), bitmapsBefore);
}

TEST_F(TextScreens, MinigameModesWithoutTheFontArePlayedThroughInTheBuiltInFont)
{
    GameFolder folder(PK_GAME_DIR, {"carbon.ttf"});
    for (int kind : {0, 1}) {
        HeadlessReset();
        {
            FrameScript script;
            Drive(script, 1).Limit(20000).Install();
            MiniGameMode(kind);
        }
        EXPECT_EQ(mostFonts, 0) << kind;
        ASSERT_TRUE(captured) << kind;
        EXPECT_EQ(DiffersFromFallbackLine(captured, 222, "STAGE 1"), 0)
            << SaveFrame(captured, "textstrip_stage_no_font_" + std::to_string(kind));
        EXPECT_EQ(livehandles::Bitmaps(), bitmapsBefore) << kind;
        captured = nullptr;
    }
}

// Thrown out at a flip inside any of the screens (intro, run, game-over fade; stage screen, title
// splash, play; further on, wherever a run left alone has got to): once the objects go, nothing the
// screens loaded is left.
TEST_F(TextScreens, ScreensLeftByAThrowLeaveNothingBehind)
{
    GameFolder folder(PK_GAME_DIR);
    for (int at : {3, 40, 100, 160, 400, 800, 1200}) {
        HeadlessReset();
        {
            TROLLRUN run;
            FrameScript script;
            Drive(script, -1, at < 400).Limit(at).Install();
            EXPECT_THROW(run.DoTrollRun(), FrameLimitExceeded);
        }
        EXPECT_EQ(livehandles::Fonts(), fontsBefore) << "run, flip " << at;
        EXPECT_EQ(livehandles::Bitmaps(), bitmapsBefore) << "run, flip " << at;
        if (at >= 400)
            continue;
        for (int kind : {0, 1}) {
            HeadlessReset();
            {
                FrameScript script;
                Drive(script, -1).Limit(at).Install();
                EXPECT_THROW(MiniGameMode(kind), FrameLimitExceeded);
            }
            EXPECT_EQ(livehandles::Fonts(), fontsBefore) << "mode " << kind << ", flip " << at;
            EXPECT_EQ(livehandles::Bitmaps(), bitmapsBefore) << "mode " << kind << ", flip " << at;
        }
    }
    EXPECT_GT(mostFonts, 1);
    EXPECT_GT(mostBitmaps, 10);
}

}  // namespace
