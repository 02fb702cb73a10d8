// SPRITE::DisplayRotatedXY against Allegro's own rotate_sprite: the same pixels wherever rotate_sprite
// is defined, the same picture moved whole pixels at the negative positions where it is not, and
// nothing at all for positions too far off to be expressed in 16.16 fixed point.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/graphics.h"
#include "core/sprite.h"
#include "tests/harness/harness.h"
#include "tests/unit/bmp_builder.h"

namespace {

using bmptest::Image;

// An asymmetric picture with a magenta frame and hole, so rotation, mask and centre all show.
Image Picture(int w, int h)
{
    Image img = bmptest::Corners(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& c = img.px[y * w + x];
            if (x == 0 || y == h - 1 || (x == w / 2 && y == h / 3))
                c = 0xff00ff;
            else if (c == 0x204060)
                c = 0x204060 + static_cast<uint32_t>(x * 7) * 0x10000 + static_cast<uint32_t>(y * 9) * 0x100;
        }
    return img;
}

class Rotation : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        // An odd and an even side, as the troll's and the disk's images may have.
        sprite.LoadImage(bmptest::WriteTemp("rotation.bmp", bmptest::Encode(Picture(31, 20), {})).c_str());
        ASSERT_EQ(sprite.GetWidth(), 31);
        image = load_bitmap(bmptest::TempPath("rotation.bmp").c_str(), nullptr);
        ASSERT_NE(image, nullptr);
    }
    void TearDown() override { destroy_bitmap(image); }

    // Pixels that differ between two bitmaps of one size.
    static int Differences(BITMAP* a, BITMAP* b)
    {
        int n = 0;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x)
                n += getpixel(a, x, y) != getpixel(b, x, y);
        return n;
    }

    SPRITE sprite;
    BITMAP* image = nullptr;
};

// The run tilts sprites by the hill's slope, a fractional angle, and the disk spins through every angle.
const double kAngles[] = {0.0, 0.4, 0.5, 3.7, -8.9, 9.25, 64.0, 100.125, -128.3, 200.75, 255.99};

TEST_F(Rotation, MatchesRotateSpriteAtEveryAngleWhereItIsDefined)
{
    BITMAP* expected = create_bitmap(640, 480);
    const int positions[][2] = {{0, 0}, {5, 7}, {300, 200}, {600, 450}, {630, 470}};
    for (double angle : kAngles)
        for (const auto& p : positions) {
            SCOPED_TRACE(::testing::Message() << "angle " << angle << " at " << p[0] << "," << p[1]);
            clear_to_color(back_buffer, makecol(10, 20, 30));
            clear_to_color(expected, makecol(10, 20, 30));
            sprite.DisplayRotatedXY(p[0], p[1], angle);
            rotate_sprite(expected, image, p[0], p[1], ftofix(angle));
            ASSERT_GT(CountOther(expected, 0, 0, 640, 480, Rgb{10, 20, 30}), 0) << "the reference drew nothing";
            EXPECT_EQ(Differences(back_buffer, expected), 0) << SaveFrame(back_buffer, "rotation_got");
        }
    destroy_bitmap(expected);
}

// At negative positions (the troll running in from the left) the picture is the one drawn further in,
// moved by whole pixels: drawn at (x + 64, y + 64) on a bitmap 64 pixels wider and taller each way
// and cut back out, it must give exactly what the back buffer shows.
TEST_F(Rotation, NegativePositionsDrawThePictureMovedByWholePixels)
{
    constexpr int kPad = 64;
    BITMAP* wide = create_bitmap(640 + kPad, 480 + kPad);
    BITMAP* expected = create_bitmap(640, 480);
    const int positions[][2] = {{-1, 0}, {0, -1}, {-15, -10}, {-31, 5}, {-40, -30}, {-7, 400}};
    for (double angle : kAngles)
        for (const auto& p : positions) {
            SCOPED_TRACE(::testing::Message() << "angle " << angle << " at " << p[0] << "," << p[1]);
            clear_to_color(back_buffer, makecol(10, 20, 30));
            clear_to_color(wide, makecol(10, 20, 30));
            sprite.DisplayRotatedXY(p[0], p[1], angle);
            rotate_sprite(wide, image, p[0] + kPad, p[1] + kPad, ftofix(angle));
            blit(wide, expected, kPad, kPad, 0, 0, 640, 480);
            EXPECT_EQ(Differences(back_buffer, expected), 0) << SaveFrame(back_buffer, "rotation_negative");
        }
    destroy_bitmap(expected);
    destroy_bitmap(wide);
}

TEST_F(Rotation, PositionsBeyondFixedPointDrawNothing)
{
    const int positions[][2] = {{INT_MIN, 0}, {0, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX},
                                {-40000, 10}, {10, 40000}, {32767, 0}, {-32768 - 16, 0}};
    for (const auto& p : positions) {
        SCOPED_TRACE(::testing::Message() << p[0] << "," << p[1]);
        clear_to_color(back_buffer, makecol(10, 20, 30));
        sprite.DisplayRotatedXY(p[0], p[1], 30.5);
        EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, Rgb{10, 20, 30}), 0);
    }
}

}  // namespace
