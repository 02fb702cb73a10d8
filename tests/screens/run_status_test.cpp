// The status display read back from the back buffer: the health bar's segments and percentage, the
// combo counter's size, row and fade, the score, and the checkpoint flags on the crests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "core/textstrip.h"
#include "tests/harness/harness.h"
#include "trollrun/trollrun.h"

namespace {

const int kBackground[3] = {150, 190, 210};


int Background() { return makecol(kBackground[0], kBackground[1], kBackground[2]); }

// The run's art and fonts loaded from the game's files, a plain background, and a second buffer to
// draw what a line of text or an image should look like.
class Status : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        folder.reset(new GameFolder(PK_GAME_DIR));
        run.LoadSprites();
        font24.Load("carbon.ttf", 24);
        font36.Load("carbon.ttf", 36);
        ASSERT_TRUE(run.hudFont.Loaded() && run.comboFont.Loaded() && run.bigFont.Loaded());
        expected = create_bitmap(640, 480);
        clear_to_color(back_buffer, Background());
        clear_to_color(expected, Background());
    }
    void TearDown() override
    {
        if (HasFailure())
            SaveFrame(back_buffer, std::string("status_") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        run.DestroySprites();
        destroy_bitmap(expected);
        folder.reset();
    }
    // A line as the run writes it: into a magenta strip, then copied masked or translucent.
    void ExpectLine(const GAMEFONT& font, int height, TextAlign align, int x, int y, Rgb c, int alpha,
                    const std::string& text)
    {
        TEXTSTRIP strip(height);
        strip.FillMask();
        strip.Write(font, align, x, 0, makecol(c.r, c.g, c.b), MaskColour(), false, "%s", text.c_str());
        BITMAP* saved = back_buffer;
        back_buffer = expected;
        if (alpha < 0)
            strip.CopyMasked(0, y);
        else
            strip.CopyTranslucent(0, y, alpha);
        back_buffer = saved;
    }
    void ExpectImage(const char* file, int x, int y)
    {
        BITMAP* img = load_bitmap(file, nullptr);
        ASSERT_NE(img, nullptr) << file;
        blit(img, expected, 0, 0, x, y, img->w, img->h);
        destroy_bitmap(img);
    }

    std::unique_ptr<GameFolder> folder;
    TROLLRUN run;
    GAMEFONT font24, font36;
    BITMAP* expected = nullptr;
};

struct HealthCase {
    int health;
    int red, green;
    const char* percent;
};
void PrintTo(const HealthCase& c, std::ostream* os) { *os << "health " << c.health; }

class HealthBar : public Status, public ::testing::WithParamInterface<HealthCase> {};

// The frame, then segment k at 426 + 5k: red up to k = 20, green up to 29; the percentage at x 585.
TEST_P(HealthBar, SegmentsAndPercentage)
{
    const HealthCase& c = GetParam();
    run.health = c.health;
    run.DrawHealthBar();

    ExpectImage("bar.bmp", 420, 440);
    for (int k = 0; k < c.red + c.green; ++k)
        ExpectImage(k < c.red ? "barred.bmp" : "bargreen.bmp", 426 + 5 * k, 445);
    ExpectLine(font24, 24, TEXT_LEFT, 585, 442, Rgb{0, 100, 0}, -1, c.percent);
    EXPECT_EQ(Differing(back_buffer, expected, 0, 0, 640, 480), 0) << c.percent;

    // Each segment slot read on its own: which image it shows.
    std::string seen;
    BITMAP* red = load_bitmap("barred.bmp", nullptr);
    BITMAP* green = load_bitmap("bargreen.bmp", nullptr);
    ASSERT_TRUE(red && green);
    for (int k = 0; k < 32; ++k) {
        bool isRed = true, isGreen = true;
        for (int y = 0; y < red->h; ++y)
            for (int x = 0; x < red->w; ++x) {
                const int p = getpixel(back_buffer, 426 + 5 * k + x, 445 + y);
                isRed = isRed && p == getpixel(red, x, y);
                isGreen = isGreen && p == getpixel(green, x, y);
            }
        seen += isRed ? 'R' : isGreen ? 'G' : '.';
    }
    destroy_bitmap(red);
    destroy_bitmap(green);
    EXPECT_EQ(seen, std::string(c.red, 'R') + std::string(c.green, 'G') + std::string(32 - c.red - c.green, '.'));
}

INSTANTIATE_TEST_SUITE_P(Healths, HealthBar,
                         ::testing::Values(HealthCase{0, 0, 0, "0%"}, HealthCase{5, 1, 0, "1%"},
                                           HealthCase{200, 20, 0, "66%"}, HealthCase{201, 21, 0, "67%"},
                                           HealthCase{210, 21, 0, "70%"}, HealthCase{211, 21, 1, "70%"},
                                           HealthCase{300, 21, 9, "100%"}, HealthCase{310, 21, 9, "103%"},
                                           HealthCase{-20, 0, 0, "-6%"}),
                         [](const ::testing::TestParamInfo<HealthCase>& info) {
                             const int h = info.param.health;
                             return h < 0 ? "Minus" + std::to_string(-h) : std::to_string(h);
                         });

// The percentage read is the one drawn: a neighbouring number would not match.
TEST_F(Status, PercentageReadingTellsNeighboursApart)
{
    run.health = 200;
    run.DrawHealthBar();
    for (const char* wrong : {"65%", "67%", "66"}) {
        clear_to_color(expected, Background());
        ExpectImage("bar.bmp", 420, 440);
        for (int k = 0; k < 20; ++k)
            ExpectImage("barred.bmp", 426 + 5 * k, 445);
        ExpectLine(font24, 24, TEXT_LEFT, 585, 442, Rgb{0, 100, 0}, -1, wrong);
        EXPECT_GT(Differing(back_buffer, expected, 0, 442, 640, 466), 0) << wrong;
    }
}

struct ComboCase {
    int combo;
    double fade;
    bool shown;
    bool big;
};
void PrintTo(const ComboCase& c, std::ostream* os) { *os << "combo " << c.combo << " fade " << c.fade; }

class ComboText : public Status, public ::testing::WithParamInterface<ComboCase> {};

// "COMBO: n" centred on 320: size 24 at row 186 up to 99, size 36 at row 180 from 100 on, with the
// opacity of comboFade's whole part; nothing for a combo of 1 or a faded counter.
TEST_P(ComboText, SizeRowAndFade)
{
    const ComboCase& c = GetParam();
    run.combo = c.combo;
    run.comboFade.SetValue(c.fade);
    run.DrawComboText();
    if (c.shown) {
        const int alpha = static_cast<int>(c.fade);
        ExpectLine(c.big ? font36 : font24, c.big ? 36 : 24, TEXT_CENTRE, 320, c.big ? 180 : 186,
                   Rgb{240, 70, 70}, alpha, "COMBO: " + std::to_string(c.combo));
        ASSERT_GT(CountOther(expected, 0, 0, 640, 480, {kBackground[0], kBackground[1], kBackground[2]}), 100);
    }
    EXPECT_EQ(Differing(back_buffer, expected, 0, 0, 640, 480), 0);
    // Its rows: inside the strip, and taller text for the big font.
    int top = 480, bottom = -1;
    for (int y = 0; y < 480; ++y)
        if (CountOther(back_buffer, 0, y, 640, y + 1, {kBackground[0], kBackground[1], kBackground[2]})) {
            top = std::min(top, y);
            bottom = y;
        }
    if (c.shown) {
        EXPECT_GE(top, c.big ? 180 : 186);
        EXPECT_LT(bottom, c.big ? 216 : 210);
        if (c.big) {
            EXPECT_GT(bottom - top, 24);
        } else {
            EXPECT_LT(bottom - top, 24);
        }
        if (c.fade >= 255)
            EXPECT_GT(CountColour(back_buffer, 0, 0, 640, 480, {240, 70, 70}), 100);
        else
            EXPECT_EQ(CountColour(back_buffer, 0, 0, 640, 480, {240, 70, 70}), 0) << "translucent";
    } else {
        EXPECT_EQ(bottom, -1) << "nothing drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Combos, ComboText,
                         ::testing::Values(ComboCase{0, 255, false, false}, ComboCase{1, 255, false, false},
                                           ComboCase{2, 255, true, false}, ComboCase{99, 255, true, false},
                                           ComboCase{100, 255, true, true}, ComboCase{1234, 255, true, true},
                                           ComboCase{7, 128.6, true, false}, ComboCase{7, 0.9, false, false},
                                           ComboCase{7, -40, false, false}, ComboCase{150, 60.2, true, true}),
                         [](const ::testing::TestParamInfo<ComboCase>& info) {
                             const double f = info.param.fade;
                             return "Combo" + std::to_string(info.param.combo) + "Fade" +
                                    (f < 0 ? "Minus" : "") + std::to_string(int(f < 0 ? -f : f * 10));
                         });

TEST_F(Status, ScoreAtTheTopLeft)
{
    for (int score : {0, 52, 123456}) {
        clear_to_color(back_buffer, Background());
        clear_to_color(expected, Background());
        run.score = score;
        run.DisplayScore();
        ExpectLine(font24, 24, TEXT_LEFT, 10, 10, Rgb{0, 0, 0}, -1, "SCORE: " + std::to_string(score));
        EXPECT_GT(CountColour(back_buffer, 10, 10, 200, 34, {0, 0, 0}), 50);
        EXPECT_EQ(Differing(back_buffer, expected, 0, 0, 640, 480), 0) << score;
    }
}

// A flag for every checkpoint from the first up to 700 pixels right of the left edge, its image's
// left edge 60 left of the flag's world x, its bottom row on the crest's height.
TEST_F(Status, CheckpointFlagsStandOnTheCrests)
{
    BITMAP* flag = load_bitmap("mgflag.bmp", nullptr);
    ASSERT_NE(flag, nullptr);
    const int y = CalculateYFromSineHill(640) - flag->h + 1;
    const struct { int s; std::vector<int> lefts; } rows[] = {
        {-700, {}},      {0, {}},           {1218, {}},           {1219, {639}},
        {1640, {218}},   {3000, {-1142}},   {3779, {-1921, 639}}, {4200, {-2342, 218}},
    };
    for (const auto& row : rows) {
        clear_to_color(back_buffer, Background());
        clear_to_color(expected, Background());
        run.scroll.SetValue(row.s);
        run.DisplayMiniGameFlags();
        for (int left : row.lefts)
            masked_blit(flag, expected, 0, 0, left, y, flag->w, flag->h);
        EXPECT_EQ(Differing(back_buffer, expected, 0, 0, 640, 480), 0) << "s " << row.s;
    }
    // At the first checkpoint the flag's bottom row is on the crest.
    run.scroll.SetValue(1640);
    clear_to_color(back_buffer, Background());
    run.DisplayMiniGameFlags();
    EXPECT_GT(CountOther(back_buffer, 218, CalculateYFromSineHill(640), 218 + flag->w,
                         CalculateYFromSineHill(640) + 1, {kBackground[0], kBackground[1], kBackground[2]}), 0);
    EXPECT_EQ(CountOther(back_buffer, 0, CalculateYFromSineHill(640) + 1, 640, 480,
                         {kBackground[0], kBackground[1], kBackground[2]}), 0);
    destroy_bitmap(flag);
}

}  // namespace
