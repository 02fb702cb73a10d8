// The tests' and robots' pixel reader gives getpixel's value for every pixel and every point off the
// bitmap, read straight from the rows of 32-bit memory bitmaps and sub-bitmaps, through getpixel for
// other depths.
#include <gtest/gtest.h>

#include <memory>

#include "tests/harness/harness.h"
#include "tests/harness/pixels.h"

namespace {

struct Case {
    const char* name;
    int depth;
    bool sub;  // read a sub-bitmap at (3, 2) of the filled bitmap rather than the bitmap itself
};

class PixelReaderTest : public testing::TestWithParam<Case> {};

TEST_P(PixelReaderTest, AgreesWithGetpixelOnAndOffTheBitmap)
{
    HeadlessStart();
    const Case& c = GetParam();
    std::unique_ptr<BITMAP, void (*)(BITMAP*)> whole(create_bitmap_ex(c.depth, 13, 9), destroy_bitmap);
    ASSERT_TRUE(whole);
    for (int y = 0; y < whole->h; ++y)
        for (int x = 0; x < whole->w; ++x)  // every pixel its own colour
            putpixel(whole.get(), x, y, makecol_depth(c.depth, 17 * x, 23 * y, (x * 7 + y * 11) & 0xff));
    std::unique_ptr<BITMAP, void (*)(BITMAP*)> sub(c.sub ? create_sub_bitmap(whole.get(), 3, 2, 8, 5) : nullptr,
                                                   destroy_bitmap);
    BITMAP* bmp = c.sub ? sub.get() : whole.get();
    ASSERT_TRUE(bmp);
    set_clip_rect(bmp, 1, 1, 2, 2);  // getpixel reads past the clip, and so must the reader

    const PixelReader pixel(bmp);
    int offBitmap = 0;
    for (int y = -2; y < bmp->h + 2; ++y)
        for (int x = -2; x < bmp->w + 2; ++x) {
            ASSERT_EQ(pixel(x, y), getpixel(bmp, x, y)) << "at " << x << ", " << y;
            offBitmap += pixel(x, y) == -1;
        }
    EXPECT_EQ(offBitmap, (bmp->w + 4) * (bmp->h + 4) - bmp->w * bmp->h);
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, PixelReaderTest,
                         testing::Values(Case{"depth32", 32, false}, Case{"depth32_sub", 32, true},
                                         Case{"depth24", 24, false}, Case{"depth16_sub", 16, true},
                                         Case{"depth8", 8, false}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
