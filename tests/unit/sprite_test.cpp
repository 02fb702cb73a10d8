// SPRITE drawing into back_buffer and the box collision of two sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/graphics.h"
#include "core/sprite.h"
#include "tests/harness/harness.h"
#include "tests/unit/bmp_builder.h"

namespace {

using bmptest::Image;

constexpr uint32_t kMagenta = 0xff00ff;
const Rgb kBackground{10, 20, 30};

Rgb ToRgb(uint32_t c) { return {int(c >> 16) & 0xff, int(c >> 8) & 0xff, int(c) & 0xff}; }

Image Filled(int w, int h, uint32_t colour)
{
    Image img;
    img.w = w;
    img.h = h;
    img.px.assign(w * h, colour);
    return img;
}

// Saves the image as a 24-bit BMP and loads it into the sprite.
void Load(SPRITE& sprite, const Image& img, const std::string& name)
{
    sprite.LoadImage(bmptest::WriteTemp(name + ".bmp", bmptest::Encode(img, {})).c_str());
    ASSERT_EQ(sprite.GetWidth(), img.w);
    ASSERT_EQ(sprite.GetHeight(), img.h);
}

class Sprites : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        ClearBack();
    }
    static void ClearBack()
    {
        clear_to_color(back_buffer, makecol(kBackground.r, kBackground.g, kBackground.b));
    }
};

// ---- Collision --------------------------------------------------------------------------------

struct Box {
    int w, h, x, y;  // size 0 x 0 is an empty sprite
};
struct CollisionCase {
    const char* name;
    Box a, b;
    bool hit;
};

const CollisionCase kCollisionCases[] = {
    {"side by side, no gap", {10, 10, 0, 0}, {10, 10, 10, 0}, true},
    {"one pixel gap", {10, 10, 0, 0}, {10, 10, 11, 0}, false},
    {"stacked, no gap", {10, 10, 0, 0}, {10, 10, 0, 10}, true},
    {"stacked, one pixel gap", {10, 10, 0, 0}, {10, 10, 0, 11}, false},
    {"diagonal corners touching", {10, 10, 0, 0}, {10, 10, 10, 10}, true},
    {"diagonal, one pixel apart", {10, 10, 0, 0}, {10, 10, 11, 10}, false},
    {"plus sign: tall thin across wide flat", {2, 20, 9, 0}, {20, 2, 0, 9}, true},
    {"plus sign: wide flat across tall thin", {20, 2, 0, 9}, {2, 20, 9, 0}, true},
    {"small inside big", {4, 4, 3, 3}, {10, 10, 0, 0}, true},
    {"big around small", {10, 10, 0, 0}, {4, 4, 3, 3}, true},
    {"empty sprite as a point inside", {0, 0, 5, 5}, {10, 10, 0, 0}, true},
    {"empty sprite as a point on the far edge", {10, 10, 0, 0}, {0, 0, 10, 10}, true},
    {"empty sprite as a point just outside", {0, 0, 11, 5}, {10, 10, 0, 0}, false},
    {"two empty sprites at one point", {0, 0, 7, 7}, {0, 0, 7, 7}, true},
    {"two empty sprites apart", {0, 0, 7, 7}, {0, 0, 7, 8}, false},
    {"negative positions", {10, 10, -20, -20}, {10, 10, -10, -10}, true},
};

// Sprites of every size the cases use, loaded once per size.
class CollisionTable : public Sprites {
protected:
    SPRITE* SpriteOf(int w, int h)
    {
        auto key = std::make_pair(w, h);
        auto it = sprites.find(key);
        if (it != sprites.end())
            return it->second.get();
        auto sprite = std::make_unique<SPRITE>();
        if (w > 0)
            Load(*sprite, Filled(w, h, 0x808080), "box" + std::to_string(w) + "x" + std::to_string(h));
        return (sprites[key] = std::move(sprite)).get();
    }
    std::map<std::pair<int, int>, std::unique_ptr<SPRITE>> sprites;
};

TEST_F(CollisionTable, BoxesTouchOrOverlap)
{
    for (const CollisionCase& c : kCollisionCases) {
        SCOPED_TRACE(c.name);
        SPRITE* a = SpriteOf(c.a.w, c.a.h);
        SPRITE* b = SpriteOf(c.b.w, c.b.h);
        EXPECT_EQ(Collision(a, c.a.x, c.a.y, b, c.b.x, c.b.y), c.hit);
    }
}

// For boxes of non-negative size the corner-and-crossing test is the test of two closed boxes.
TEST_F(CollisionTable, AgreesWithClosedBoxesOverASweep)
{
    const int sizes[][2] = {{0, 0}, {1, 1}, {3, 7}, {7, 3}, {6, 6}};
    for (auto& sa : sizes)
        for (auto& sb : sizes) {
            SPRITE* a = SpriteOf(sa[0], sa[1]);
            SPRITE* b = SpriteOf(sb[0], sb[1]);
            for (int bx = -9; bx <= 9; ++bx)
                for (int by = -9; by <= 9; ++by) {
                    const bool closed = 0 <= bx + sb[0] && bx <= sa[0] && 0 <= by + sb[1] && by <= sa[1];
                    ASSERT_EQ(Collision(a, 0, 0, b, bx, by), closed)
                        << sa[0] << "x" << sa[1] << " at 0,0 vs " << sb[0] << "x" << sb[1] << " at " << bx
                        << "," << by;
                }
        }
}

TEST(BoxTests, CornersComeBeforeTheStrictCrossing)
{
    // Identical boxes: no strict crossing, but the top-left corner lies inside.
    EXPECT_TRUE(ABoxWithinBBox(0, 10, 0, 10, 0, 10, 0, 10));
    // A has B's width and sticks out above and below: none of A's corners lies in B and the
    // crossing is strict in x, so A alone does not reach B ...
    EXPECT_FALSE(ABoxWithinBBox(0, 10, -5, 15, 0, 10, 0, 10));
    // ... while B's corners lie on A's edges, which is why Collision tests both ways.
    EXPECT_TRUE(ABoxWithinBBox(0, 10, 0, 10, 0, 10, -5, 15));
    EXPECT_TRUE(InBetween(-3, -3, -3));
    EXPECT_FALSE(InBetween(5, 4, 4));
}

// ABoxWithinBBox on its own, one way only: A's corners may touch B's edges, but crossing B without a
// corner inside it needs A strictly inside B from top to bottom and strictly wider on both sides.
TEST(BoxTests, OneWayTableOfCornersAndCrossings)
{
    struct Case {
        const char* name;
        int a[4], b[4];  // left, right, top, bottom
        bool hit;
    } const cases[] = {
        {"identical", {0, 10, 0, 10}, {0, 10, 0, 10}, true},
        {"inside", {2, 8, 2, 8}, {0, 10, 0, 10}, true},
        {"corner on the left edge", {-5, 0, 0, 10}, {0, 10, 0, 10}, true},
        {"corner on the bottom-right corner", {10, 20, 10, 20}, {0, 10, 0, 10}, true},
        {"one pixel left", {-5, -1, 0, 10}, {0, 10, 0, 10}, false},
        {"one pixel below", {0, 10, 11, 20}, {0, 10, 0, 10}, false},
        {"wider, strictly inside top to bottom", {-5, 15, 2, 8}, {0, 10, 0, 10}, true},
        {"wider, same top and bottom", {-5, 15, 0, 10}, {0, 10, 0, 10}, false},
        {"wider, same top", {-5, 15, 0, 8}, {0, 10, 0, 10}, false},
        {"wider, same bottom", {-5, 15, 2, 10}, {0, 10, 0, 10}, false},
        {"wider, one pixel inside both", {-5, 15, 1, 9}, {0, 10, 0, 10}, true},
        {"taller, same width", {0, 10, -5, 15}, {0, 10, 0, 10}, false},
        {"around B", {-5, 15, -5, 15}, {0, 10, 0, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ABoxWithinBBox(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]), c.hit)
            << c.name;
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

TEST_F(Sprites, MaskedDrawingLeavesMagentaOutAndOpaqueDrawingDoesNot)
{
    Image img = bmptest::Corners(5, 4);
    img.px[1 * 5 + 2] = kMagenta;
    img.px[3 * 5 + 1] = kMagenta;
    SPRITE sprite;
    Load(sprite, img, "masked");

    sprite.DisplayMaskedXY(20, 30);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint32_t c = img.At(x, y);
            EXPECT_EQ(PixelAt(back_buffer, 20 + x, 30 + y), c == kMagenta ? kBackground : ToRgb(c))
                << x << "," << y;
        }
    EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, kBackground), img.w * img.h - 2);

    ClearBack();
    sprite.DisplayXY(20, 30);
    EXPECT_EQ(PixelAt(back_buffer, 22, 31), ToRgb(kMagenta));
    EXPECT_EQ(PixelAt(back_buffer, 20, 30), ToRgb(0xff0000));
    EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, kBackground), img.w * img.h);
}

// An 8x8 picture with no symmetry: a red top row, a green left column below it, a blue pixel in
// the top-right corner and a magenta (transparent) pixel.
Image Asymmetric()
{
    Image img = Filled(8, 8, 0x404040);
    for (int x = 0; x < 8; ++x)
        img.px[x] = 0xff0000;
    for (int y = 1; y < 8; ++y)
        img.px[y * 8] = 0x00ff00;
    img.px[7] = 0x0000ff;
    img.px[5 * 8 + 5] = kMagenta;
    return img;
}

TEST_F(Sprites, RotatedByAQuarterTurnIsClockwiseAboutTheCentre)
{
    const Image img = Asymmetric();
    SPRITE sprite;
    Load(sprite, img, "asym");
    const int x0 = 100, y0 = 50;
    sprite.DisplayRotatedXY(x0, y0, 64.0);
    // Clockwise on screen: the source pixel (sx, sy) lands on (7 - sy, sx) of the same 8x8 square.
    for (int sy = 0; sy < 8; ++sy)
        for (int sx = 0; sx < 8; ++sx) {
            const uint32_t c = img.At(sx, sy);
            EXPECT_EQ(PixelAt(back_buffer, x0 + 7 - sy, y0 + sx), c == kMagenta ? kBackground : ToRgb(c))
                << "source " << sx << "," << sy;
        }
    EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, kBackground), 63);
    // The top row went to the right-hand column: red down the right, blue at the bottom right.
    EXPECT_EQ(PixelAt(back_buffer, x0 + 7, y0 + 0), ToRgb(0xff0000));
    EXPECT_EQ(PixelAt(back_buffer, x0 + 7, y0 + 7), ToRgb(0x0000ff));
}

TEST_F(Sprites, RotatedByNoTurnOrAFullTurnIsUprightLikeMaskedDrawing)
{
    const Image img = Asymmetric();
    SPRITE sprite;
    Load(sprite, img, "asym_upright");
    sprite.DisplayMaskedXY(200, 100);
    BITMAP* masked = create_bitmap(640, 480);
    blit(back_buffer, masked, 0, 0, 0, 0, 640, 480);

    for (double angle : {0.0, 256.0, -256.0, 512.0}) {
        SCOPED_TRACE(angle);
        ClearBack();
        sprite.DisplayRotatedXY(200, 100, angle);
        EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, kBackground), 63);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(PixelAt(back_buffer, 200 + x, 100 + y), PixelAt(masked, 200 + x, 100 + y))
                    << x << "," << y;
    }
    destroy_bitmap(masked);
}

// The run tilts its figures by fractional angles: a 201-pixel bar rotated about its centre puts the
// block at its right end where the exact angle says, at any position, on or partly off the buffer.
TEST_F(Sprites, FractionalAnglesTurnByTheirExactAmount)
{
    Image bar = Filled(201, 5, 0x808080);
    for (int y = 0; y < 5; ++y)
        for (int x = 196; x < 201; ++x)
            bar.px[y * 201 + x] = 0x0000ff;
    SPRITE sprite;
    Load(sprite, bar, "bar");
    const double kPi = 3.14159265358979323846;
    struct Case {
        double angle;
        int x, y;
    } const cases[] = {{0.5, 200, 200}, {2.5, 200, 200}, {-2.5, 200, 200}, {-8.75, 200, 200},
                       {9.0, 200, 200}, {3.25, -60, 100}, {1.5, 300, -1}, {64.5, 200, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ClearBack();
        sprite.DisplayRotatedXY(c.x, c.y, c.angle);
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (PixelAt(back_buffer, x, y) == ToRgb(0x0000ff)) {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++n;
                }
        ASSERT_GT(n, 15);
        // The block's centre lies 98 pixels right of the bar's centre, turned clockwise by the angle.
        const double theta = c.angle * 2 * kPi / 256;
        const double wantX = c.x + 100.5 + 98 * std::cos(theta), wantY = c.y + 2.5 + 98 * std::sin(theta);
        EXPECT_NEAR(sx / n, wantX, 0.5);
        EXPECT_NEAR(sy / n, wantY, 0.5);
    }
}

TEST_F(Sprites, RotationAnglesAFullTurnApartDrawTheSame)
{
    SPRITE sprite;
    Load(sprite, Asymmetric(), "asym_turns");
    BITMAP* first = create_bitmap(640, 480);
    sprite.DisplayRotatedXY(300, 200, 64.0);
    blit(back_buffer, first, 0, 0, 0, 0, 640, 480);
    ClearBack();
    sprite.DisplayRotatedXY(300, 200, 64.0 - 256.0);
    for (int y = 195; y < 215; ++y)
        for (int x = 295; x < 315; ++x)
            ASSERT_EQ(PixelAt(back_buffer, x, y), PixelAt(first, x, y)) << x << "," << y;
    destroy_bitmap(first);
}

TEST_F(Sprites, EmptySpriteReadsZeroByZeroAndDrawsNothing)
{
    SPRITE never;
    SPRITE missing;
    missing.LoadImage("no such file.bmp");
    for (SPRITE* s : {&never, &missing}) {
        EXPECT_EQ(s->GetWidth(), 0);
        EXPECT_EQ(s->GetHeight(), 0);
        s->DisplayXY(10, 10);
        s->DisplayMaskedXY(10, 10);
        s->DisplayRotatedXY(10, 10, 32.0);
        EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, kBackground), 0);
    }
}

TEST_F(Sprites, DestroyImageIsHarmlessTwiceAndOnANeverLoadedSprite)
{
    SPRITE never;
    never.DestroyImage();
    never.DestroyImage();
    EXPECT_EQ(never.GetWidth(), 0);

    SPRITE sprite;
    Load(sprite, Asymmetric(), "destroy");
    sprite.DestroyImage();
    sprite.DestroyImage();
    EXPECT_EQ(sprite.GetWidth(), 0);
    EXPECT_EQ(sprite.GetHeight(), 0);
    sprite.DisplayXY(0, 0);
    EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, kBackground), 0);
    // It can load again after being destroyed; the destructor then frees that image.
    Load(sprite, Filled(3, 2, 0x123456), "destroy_reload");
}

TEST_F(Sprites, LoadingAgainReplacesTheImageAndAFailedLoadLeavesItEmpty)
{
    SPRITE sprite;
    Load(sprite, Filled(3, 2, 0x123456), "first");
    Load(sprite, Filled(7, 5, 0x654321), "second");
    sprite.LoadImage("no such file.bmp");
    EXPECT_EQ(sprite.GetWidth(), 0);
    EXPECT_EQ(sprite.GetHeight(), 0);
}

}  // namespace
