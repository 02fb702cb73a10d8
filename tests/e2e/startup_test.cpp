// Start-up of the frame services on a real X server (run by startup_test.sh under Xvfb): the graphics
// mode and back buffer InitGraphics opens, images of every depth loaded and drawn after it, and the
// clock's two timer callbacks at their rates.
#include <gtest/gtest.h>

#include <allegro.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/graphics.h"
#include "core/sprite.h"
#include "core/timer.h"
#include "tests/unit/bmp_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

class Startup : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(install_allegro(SYSTEM_AUTODETECT, &errno, atexit), 0) << "no X display: " << allegro_error;
    }
};
const auto* const startup = ::testing::AddGlobalTestEnvironment(new Startup);

// The graphics mode is opened for each test and closed after it, as main does once.
class Graphics : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitGraphics(), 0) << allegro_error; }
    void TearDown() override { ReleaseGraphics(); }
};

TEST_F(Graphics, OpensAFullScreen640x480ModeAt32BitsWithABackBufferOfItsSize)
{
    EXPECT_FALSE(is_windowed_mode());
    EXPECT_EQ(SCREEN_W, 640);
    EXPECT_EQ(SCREEN_H, 480);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(bitmap_color_depth(screen), 32);
    ASSERT_NE(back_buffer, nullptr);
    EXPECT_EQ(back_buffer->w, 640);
    EXPECT_EQ(back_buffer->h, 480);
    EXPECT_EQ(bitmap_color_depth(back_buffer), 32);
    EXPECT_TRUE(is_memory_bitmap(back_buffer));
}

// Pure colours survive every depth exactly. The first pixel's colour is palette entry 0 of the indexed
// files, which is an ordinary colour here, not a transparent one.
bmptest::Image Sample()
{
    bmptest::Image img;
    img.w = 6;
    img.h = 4;
    const uint32_t rows[4][6] = {
        {0xff0000, 0x00ff00, 0x0000ff, 0xffffff, 0xff00ff, 0x000000},
        {0xffff00, 0xff00ff, 0x00ffff, 0x000000, 0xff0000, 0x0000ff},
        {0x00ff00, 0xffffff, 0xff00ff, 0xff00ff, 0x00ffff, 0xffff00},
        {0x000000, 0x0000ff, 0xff0000, 0x00ff00, 0xffffff, 0xff00ff},
    };
    for (const auto& row : rows)
        img.px.insert(img.px.end(), row, row + 6);
    return img;
}

int Colour(uint32_t c) { return makecol(int(c >> 16), int(c >> 8) & 0xff, int(c) & 0xff); }

// 16 bits with 5-5-5 bit-field masks, the one layout Allegro reads as a 15-bit image: the 5-5-5
// pixels of a plain 16-bit file behind the header of a bit-field one, its masks changed.
bmptest::Bytes Encode555BitFields(const bmptest::Image& img)
{
    const bmptest::Bytes plain = bmptest::Encode(img, {16});
    bmptest::Bytes out = bmptest::Encode(img, {16, bmptest::Layout::BitFields});
    out.resize(66);
    bmptest::Set32(out, 54, 0x7c00);
    bmptest::Set32(out, 58, 0x03e0);
    bmptest::Set32(out, 62, 0x001f);
    out.insert(out.end(), plain.begin() + 54, plain.end());
    bmptest::Finish(out, 66);
    return out;
}

// Every image file, whatever its depth, becomes a bitmap that draws opaque, masked and rotated with its
// own colours, the mask colour left out where it should be.
TEST_F(Graphics, ImagesOfEveryDepthDrawWithTheirOwnColours)
{
    const bmptest::Image img = Sample();
    const struct {
        const char* name;
        bmptest::Bytes bytes;
    } cases[] = {
        {"8-bit", bmptest::Encode(img, {8})},
        {"4-bit", bmptest::Encode(img, {4})},
        {"16-bit 5-5-5", bmptest::Encode(img, {16})},
        {"16-bit 5-5-5 bit fields", Encode555BitFields(img)},
        {"16-bit 5-6-5 bit fields", bmptest::Encode(img, {16, bmptest::Layout::BitFields})},
        {"24-bit", bmptest::Encode(img, {24})},
        {"32-bit", bmptest::Encode(img, {32})},
    };
    const int grey = makecol(90, 90, 90);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SPRITE sprite;
        sprite.LoadImage(bmptest::WriteTemp(std::string("depth_") + c.name + ".bmp", c.bytes).c_str());
        ASSERT_EQ(sprite.GetWidth(), img.w);
        ASSERT_EQ(sprite.GetHeight(), img.h);
        clear_to_color(back_buffer, grey);
        sprite.DisplayXY(10, 10);
        sprite.DisplayMaskedXY(30, 10);
        sprite.DisplayRotatedXY(50, 10, 0.0);
        sprite.DisplayRotatedXY(70, 10, 256.0);
        int wrong = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                const uint32_t c0 = img.At(x, y);
                const int masked = c0 == 0xff00ff ? grey : Colour(c0);
                wrong += getpixel(back_buffer, 10 + x, 10 + y) != Colour(c0);
                for (int left : {30, 50, 70})
                    wrong += getpixel(back_buffer, left + x, 10 + y) != masked;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Graphics, ReleaseGoesBackToTextModeAndTheModeOpensAgain)
{
    ReleaseGraphics();
    EXPECT_EQ(back_buffer, nullptr);
    EXPECT_EQ(screen, nullptr);
    ASSERT_EQ(InitGraphics(), 0) << allegro_error;
    EXPECT_EQ(SCREEN_W, 640);
    ASSERT_NE(back_buffer, nullptr);
}

// InitTimer zeroes the clock, the flip times and fps but keeps the frames counted so far; from then on
// the millisecond callback runs gameClock and, 1000 of its ticks later, the once-a-second callback hands
// the frame count to fps. Both run on Allegro's timer thread, which catches up after a delay, so the
// count of ticks between the two holds on a loaded machine. The hand-over is bracketed by the last clock
// value read before it and the first read after it, so a slow test thread widens the bracket instead
// of moving it; only a deadline guards against no timer at all.
TEST(Clock, InitTimerRestartsTheClockAndBothCallbacksRunAtTheirRates)
{
    gameClock = 777;
    prevFlipTime = 500;
    curFlipTime = 600;
    fps = 9;
    currframe = 4321;
    InitTimer();
    EXPECT_EQ(prevFlipTime, 0u);
    EXPECT_EQ(curFlipTime, 0u);
    EXPECT_LT(gameClock.load(), 300u);
    uint32_t before = 0, after = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    for (;;) {
        const uint32_t now = gameClock.load();
        if (fps.load() != 0) {
            after = gameClock.load();
            break;
        }
        before = now;  // fps was still 0 after this reading, so the hand-over came later
        if (now > 3000 || Clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int32_t handedOver = fps.load();
    DestroyTimer();
    ASSERT_NE(after, 0u) << "fps stayed 0 for " << before << " clock ticks: never set, or the frame count was lost";
    EXPECT_EQ(handedOver, 4321) << "the frame count did not survive InitTimer";
    EXPECT_EQ(currframe.load(), 0);
    EXPECT_LE(before, 1100u) << "fps was set between clock ticks " << before << " and " << after;
    EXPECT_GE(after, 900u) << "fps was set between clock ticks " << before << " and " << after;
    EXPECT_EQ(GetFPS(), 4321);
}

}  // namespace
