// The ground and the pre-rendered world: hill height and tilt at any world x, the sky's gradient rows
// and the hill bitmap's columns.
#include <gtest/gtest.h>

#include "tests/harness/harness.h"
#include "tests/harness/run_world.h"
#include "trollrun/trollrun.h"

namespace {

struct GroundCase {
    int x;
    int y;         // CalculateYFromSineHill
    double tilt;   // CalculateTangentAngleForX
    double slack;  // allowed error of the tilt
};

TEST(Ground, HeightAndTiltAlongTheHill)
{
    HeadlessStart();  // the hill's period comes from the screen width
    const GroundCase table[] = {
        {0, 460, 0, 1e-12},          {1, 459, -0.0442, 1e-4},     {100, 452, -4.2426, 1e-4},
        {160, 442, -6.364, 1e-3},    {320, 400, -9, 1e-12},       {640, 340, 0, 1e-12},
        {800, 358, 6.364, 1e-3},     {960, 400, 9, 1e-12},        {1280, 460, 0, 1e-12},
        {1918, 341, -0.0884, 1e-4},  {1920, 340, 0, 1e-12},       {-1, 459, 0.0442, 1e-4},
        {-100, 452, 4.2426, 1e-4},   {-320, 400, 9, 1e-12},       {-640, 340, 0, 1e-12},
        {-960, 400, -9, 1e-12},      {-1918, 341, 0.0884, 1e-4},  {1280 * 1000 + 320, 400, -9, 1e-9},
    };
    for (const GroundCase& c : table) {
        EXPECT_EQ(CalculateYFromSineHill(c.x), c.y) << "x " << c.x;
        EXPECT_NEAR(CalculateTangentAngleForX(c.x), c.tilt, c.slack) << "x " << c.x;
    }
}

TEST(Ground, ValleyAndCrestValuesOnlyAtTheirCentres)
{
    HeadlessStart();
    for (int x = -1280; x <= 2560; ++x) {
        const int y = CalculateYFromSineHill(x);
        const int phase = ((x % 1280) + 1280) % 1280;
        ASSERT_GE(y, 340) << x;
        ASSERT_LE(y, 460) << x;
        if (y == 460) {
            EXPECT_EQ(phase, 0) << x;
        }
        if (y == 340) {
            EXPECT_EQ(phase, 640) << x;
        }
    }
}

TEST(PreRendered, SkyRowsStepTowardsTheEndColour)
{
    HeadlessStart();
    TROLLRUN run;
    run.DrawSkyInMemory(192, 229, 229, 180, 205, 222);
    ASSERT_NE(run.skyBitmap, nullptr);
    EXPECT_EQ(run.skyBitmap->w, 1);  // a colour a row
    EXPECT_EQ(run.skyBitmap->h, 480);
    const struct { int row; Rgb colour; } rows[] = {
        {0, {192, 229, 229}}, {240, {186, 217, 226}}, {479, {181, 206, 223}}};
    for (const auto& r : rows)
        EXPECT_EQ(PixelAt(run.skyBitmap, 0, r.row), r.colour) << "row " << r.row;
    // Rising from a darker top the products truncate the other way.
    run.DrawSkyInMemory(0, 0, 0, 100, 50, 7);
    EXPECT_EQ(PixelAt(run.skyBitmap, 0, 479), (Rgb{99, 49, 6}));
    EXPECT_EQ(PixelAt(run.skyBitmap, 0, 240), (Rgb{50, 25, 3}));
    run.DestroySprites();
    EXPECT_EQ(run.skyBitmap, nullptr);
}

// Only the rows from the crest down are kept; put back at the crest row over the mask colour they
// are the full-height picture of one period of ground.
TEST(PreRendered, HillBitmapHoldsOnePeriodOfGroundUnderMagenta)
{
    HeadlessStart();
    TROLLRUN run;
    run.DrawSineHillsInMemory();
    ASSERT_NE(run.hillBitmap, nullptr);
    EXPECT_EQ(HillCrestRow(), 340);
    ASSERT_EQ(run.hillBitmap->w, 1280);
    ASSERT_EQ(run.hillBitmap->h, 480 - 340);
    BITMAP* hill = FullHeightHill(run);
    EXPECT_EQ(PixelAt(hill, 640, 339), (Rgb{255, 0, 255}));
    EXPECT_EQ(PixelAt(hill, 640, 340), (Rgb{0, 128, 0}));
    EXPECT_EQ(PixelAt(hill, 640, 342), (Rgb{0, 166, 0}));  // just under the crest
    EXPECT_EQ(PixelAt(hill, 0, 459), (Rgb{255, 0, 255}));
    EXPECT_EQ(PixelAt(hill, 0, 461), (Rgb{0, 128, 0}));
    EXPECT_EQ(PixelAt(hill, 1, 479), (Rgb{0, 153, 0}));    // the bottom row
    int wrong = 0;
    for (int x = 0; x < 1280; ++x) {
        const int top = CalculateYFromSineHill(x);
        for (int y = 0; y < 480; ++y) {
            const Rgb want = y < top ? Rgb{255, 0, 255} : y < top + 2 ? Rgb{0, 128, 0} : Rgb{0, 200 - y / 10, 0};
            wrong += !(PixelAt(hill, x, y) == want);
        }
    }
    EXPECT_EQ(wrong, 0);
    destroy_bitmap(hill);
}

}  // namespace
