// The world drawn into the back buffer at a scroll position: the hill's masked copies pixel for pixel,
// the far hills' copies and their parallax, and the clouds wrapping at the left edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "tests/harness/harness.h"
#include "tests/harness/run_world.h"
#include "tests/screens/run_loop_support.h"
#include "trollrun/trollrun.h"

namespace {

using runtest::HillMismatches;
using runtest::WriteBmp;

// A back buffer no drawing of the world would produce, so that a pixel left out shows.
int Pattern(int x, int y) { return makecol((x * 7) & 255, (y * 13) & 255, ((x + y) * 3) & 255); }

void FillPattern(BITMAP* bmp)
{
    for (int y = 0; y < bmp->h; ++y)
        for (int x = 0; x < bmp->w; ++x)
            putpixel(bmp, x, y, Pattern(x, y));
}

int DifferentPixels(BITMAP* a, BITMAP* b)
{
    int n = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            n += getpixel(a, x, y) != getpixel(b, x, y);
    return n;
}

class HillDrawing : public ::testing::TestWithParam<int> {};

// DrawSineHill copies only the rows that can hold ground; the back buffer must come out exactly as
// with whole-screen masked copies: from column s mod 1280, and a second one from column 0 at screen
// x 1280 - c when the first ends before the right edge; during the run-in the world from x 0.
TEST_P(HillDrawing, EqualsWholeScreenMaskedCopies)
{
    HeadlessStart();
    const int s = GetParam();
    TROLLRUN run;
    run.DrawSineHillsInMemory();
    run.scroll.SetValue(static_cast<double>(s));

    FillPattern(back_buffer);
    run.DrawSineHill(0);

    BITMAP* expected = create_bitmap(640, 480);
    FillPattern(expected);
    int c = s < 0 ? 0 : s;
    while (c > 1279)
        c -= 1280;
    BITMAP* hill = FullHeightHill(run);
    masked_blit(hill, expected, c, 0, 0, 0, 640, 480);
    if (c > 640)
        masked_blit(hill, expected, 0, 0, 1280 - c, 0, 640, 480);
    destroy_bitmap(hill);

    EXPECT_EQ(DifferentPixels(back_buffer, expected), 0) << "s " << s;
    EXPECT_EQ(HillMismatches(back_buffer, s < 0 ? 0 : s, 0, 640), 0) << "s " << s;
    // Above the crests the back buffer is untouched.
    int touched = 0;
    for (int y = 0; y < 340; ++y)
        for (int x = 0; x < 640; ++x)
            touched += getpixel(back_buffer, x, y) != Pattern(x, y);
    EXPECT_EQ(touched, 0);
    if (HasFailure())
        SaveFrame(back_buffer, "hill_" + std::to_string(s));
    destroy_bitmap(expected);
}

INSTANTIATE_TEST_SUITE_P(ScrollPositions, HillDrawing,
                         ::testing::Values(-300, -1, 0, 1, 639, 640, 641, 1279, 1280, 1281, 1919,
                                           1280 * 1000000 + 641));

TEST(HillDrawingAt, EqualPositionsOneHillPeriodApartAndStillDuringTheRunIn)
{
    HeadlessStart();
    TROLLRUN run;
    run.DrawSineHillsInMemory();
    BITMAP* first = create_bitmap(640, 480);
    const struct { int a, b; } pairs[] = {{0, 1280}, {0, -300}, {0, -699}, {641, 1921}, {100, 2560 + 100}};
    for (const auto& p : pairs) {
        run.scroll.SetValue(static_cast<double>(p.a));
        FillPattern(back_buffer);
        run.DrawSineHill(0);
        blit(back_buffer, first, 0, 0, 0, 0, 640, 480);
        run.scroll.SetValue(static_cast<double>(p.b));
        FillPattern(back_buffer);
        run.DrawSineHill(0);
        EXPECT_EQ(DifferentPixels(first, back_buffer), 0) << p.a << " against " << p.b;
    }
    // At 641 the second copy starts at screen x 639: column 639 shows world x 0's valley.
    run.scroll.SetValue(641.0);
    FillPattern(back_buffer);
    run.DrawSineHill(0);
    EXPECT_EQ(PixelAt(back_buffer, 639, 460), (Rgb{0, 128, 0}));
    EXPECT_EQ(PixelAt(back_buffer, 639, 459), (Rgb{(639 * 7) & 255, (459 * 13) & 255, ((639 + 459) * 3) & 255}));
    destroy_bitmap(first);
}

// The far hills: a fixture image 150 wide whose pixels name their own column, with masked holes.
class FarHills : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        folder = std::make_unique<GameFolder>(PK_GAME_DIR);
        WriteBmp(folder->Path() + "/bg.bmp", kW, kH, [](int x, int y) {
            return x % 10 == 3 && y < 4 ? Rgb{255, 0, 255} : Rgb{x, 40 + y, 200};
        });
        run.hillBgSprite.LoadImage("bg.bmp");
        ASSERT_EQ(run.hillBgSprite.GetWidth(), kW);
    }
    static constexpr int kW = 150, kH = 30;
    std::unique_ptr<GameFolder> folder;
    TROLLRUN run;
};

TEST_F(FarHills, CopiesSideBySideAtHalfTheScroll)
{
    const struct { int s; int left; } table[] = {
        {-5, 0}, {-700, 0}, {0, 0}, {1, 0}, {2, -1}, {3, -1}, {300, -150 + 150}, {1001, -500 + 450},
        {1280 * 1000 + 1, -(640000 % kW)},
    };
    for (const auto& t : table) {
        run.scroll.SetValue(static_cast<double>(t.s));
        FillPattern(back_buffer);
        run.DrawHillBG();
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int col = ((x - t.left) % kW + kW) % kW, row = y - (480 - kH);
                const bool hole = row < 0 || (col % 10 == 3 && row < 4);
                const int want = hole ? Pattern(x, y) : makecol(col, 40 + row, 200);
                wrong += getpixel(back_buffer, x, y) != want;
            }
        EXPECT_EQ(wrong, 0) << "s " << t.s;
    }
}

// The sky and the far hills in one pass come out as the sky, then the far hills over it: with this
// fixture (five copies, the first cut at the left), with the game's own picture, clipped, and
// without the far hills or without the sky.
TEST_F(FarHills, WithTheSkyInOnePassEqualTheSkyThenTheFarHills)
{
    run.DrawSkyInMemory(192, 229, 229, 180, 205, 222);
    BITMAP* expected = create_bitmap(640, 480);
    auto compare = [&](const std::string& what) {
        for (int s : {-700, 0, 1, 2, 3, 301, 1001, 1280 * 1000 + 1}) {
            run.scroll.SetValue(static_cast<double>(s));
            FillPattern(back_buffer);
            run.DrawSky();
            run.DrawHillBG();
            blit(back_buffer, expected, 0, 0, 0, 0, 640, 480);
            FillPattern(back_buffer);
            run.DrawSkyAndHillBG();
            ASSERT_EQ(DifferentPixels(back_buffer, expected), 0) << what << ", s " << s;
        }
    };
    compare("fixture");
    {
        // A screen larger than the game, as an enlarged window has: the world stays 640x480.
        struct BigScreen {
            BigScreen() { gfx_driver->w = 1280, gfx_driver->h = 960; }
            ~BigScreen() { gfx_driver->w = 640, gfx_driver->h = 480; }
        } big;
        compare("fixture, on a 1280x960 screen");
    }
    set_clip_rect(back_buffer, 37, 100, 600, 470);
    compare("fixture, clipped");
    set_clip_rect(back_buffer, 0, 0, 639, 479);
    run.hillBgSprite.LoadImage("hillbg.bmp");
    ASSERT_EQ(run.hillBgSprite.GetWidth(), 640);
    compare("hillbg.bmp");
    run.hillBgSprite.DestroyImage();
    compare("no far hills");
    run.hillBgSprite.LoadImage("bg.bmp");
    destroy_bitmap(run.skyBitmap);
    run.skyBitmap = nullptr;
    compare("no sky");
    destroy_bitmap(expected);
}

// The sky, the far hills and the hill in one pass come out as the sky and the far hills, then the hill
// over them: every scroll position of the first 48 (each falls differently on the vector steps, for
// the hill and for the far hills at half its speed) and the hill's turning points, during the run-in,
// with this fixture and the game's own picture, clipped, and with any of the three missing.
TEST_F(FarHills, WithTheHillInOnePassEqualTheSkyTheFarHillsThenTheHill)
{
    run.DrawSkyInMemory(192, 229, 229, 180, 205, 222);
    run.DrawSineHillsInMemory();
    BITMAP* expected = create_bitmap(640, 480);
    std::vector<int> scrolls = {-700, -1, 639, 640, 641, 642, 1001, 1279, 1280, 1281, 1919, 1920, 2240, 2559, 1280 * 1000 + 1};
    for (int s = 0; s < 48; ++s)
        scrolls.push_back(s);
    auto compare = [&](const std::string& what) {
        for (int s : scrolls) {
            run.scroll.SetValue(static_cast<double>(s));
            FillPattern(back_buffer);
            run.DrawSky();
            run.DrawHillBG();
            run.DrawSineHill(0);
            blit(back_buffer, expected, 0, 0, 0, 0, 640, 480);
            FillPattern(back_buffer);
            run.DrawSkyAndHills();
            ASSERT_EQ(DifferentPixels(back_buffer, expected), 0) << what << ", s " << s << " "
                                                                 << SaveFrame(back_buffer, "sky_and_hills");
        }
    };
    compare("fixture");
    set_clip_rect(back_buffer, 37, 100, 600, 470);
    compare("fixture, clipped");
    set_clip_rect(back_buffer, 0, 0, 639, 479);
    run.hillBgSprite.LoadImage("hillbg.bmp");
    ASSERT_EQ(run.hillBgSprite.GetWidth(), 640);
    compare("hillbg.bmp");
    run.hillBgSprite.DestroyImage();
    compare("no far hills");
    run.hillBgSprite.LoadImage("hillbg.bmp");
    BITMAP* hill = run.hillBitmap;
    run.hillBitmap = nullptr;
    compare("no hill");
    run.hillBitmap = hill;
    destroy_bitmap(run.skyBitmap);
    run.skyBitmap = nullptr;
    compare("no sky");
    destroy_bitmap(expected);
}

TEST_F(FarHills, NothingWithoutTheImage)
{
    run.hillBgSprite.DestroyImage();
    run.scroll.SetValue(1001.0);
    FillPattern(back_buffer);
    run.DrawHillBG();
    int touched = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            touched += getpixel(back_buffer, x, y) != Pattern(x, y);
    EXPECT_EQ(touched, 0);
}

TEST(Clouds, WrapAtMinus200ToTheRightEdgeWithANewHeight)
{
    HeadlessStart();
    GameFolder folder(PK_GAME_DIR);
    const Rgb white{250, 250, 251};
    WriteBmp(folder.Path() + "/c.bmp", 250, 20, [&](int x, int) { return x < 5 ? Rgb{255, 0, 255} : white; });
    TROLLRUN run;
    run.cloudSprite.LoadImage("c.bmp");
    const double startX[4] = {-199.5, -200.0, 100.0, -250.7};
    for (int i = 0; i < 4; ++i) {
        run.cloudX[i].SetValue(startX[i]);
        run.cloudY[i] = 10 + 100 * i;
    }
    srand(11);
    const int newY1 = rand() % 200, newY3 = rand() % 200;
    srand(11);
    clear_to_color(back_buffer, 0);
    run.DrawClouds();

    EXPECT_DOUBLE_EQ(run.cloudX[0].GetValue(), -199.5);
    EXPECT_EQ(run.cloudY[0], 10);
    EXPECT_DOUBLE_EQ(run.cloudX[1].GetValue(), 640.0);
    EXPECT_EQ(run.cloudY[1], newY1);
    EXPECT_DOUBLE_EQ(run.cloudX[2].GetValue(), 100.0);
    EXPECT_EQ(run.cloudY[2], 210);
    EXPECT_DOUBLE_EQ(run.cloudX[3].GetValue(), 640.0);
    EXPECT_EQ(run.cloudY[3], newY3);
    // The cloud at -199.5 is drawn at -199: its columns 199 to 249 show at screen x 0 to 50.
    EXPECT_EQ(CountColour(back_buffer, 0, 10, 51, 30, white), 51 * 20);
    EXPECT_EQ(CountColour(back_buffer, 51, 10, 640, 30, white), 0);
    // The cloud at 100 leaves out its magenta edge; the wrapped ones are beyond the right edge.
    EXPECT_EQ(CountColour(back_buffer, 105, 210, 350, 230, white), 245 * 20);
    EXPECT_EQ(CountColour(back_buffer, 100, 210, 105, 230, {0, 0, 0}), 5 * 20);
    EXPECT_EQ(CountColour(back_buffer, 0, 0, 640, 480, white), 51 * 20 + 245 * 20);
}

TEST(Clouds, RandomHeightsStayBelow200)
{
    TROLLRUN run;
    srand(5);
    int highest = 0;
    for (int i = 0; i < 5000; ++i) {
        const int y = run.GenerateCloudY();
        ASSERT_GE(y, 0);
        highest = std::max(highest, y);
    }
    EXPECT_EQ(highest, 199);
}

}  // namespace
