// The BMP header and run check in front of Allegro's reader, through SPRITE::LoadImage: every
// layout the game can meet loads pixel for pixel; damaged and hostile files leave the sprite empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "core/graphics.h"
#include "core/sprite.h"
#include "platform/bmp/bmpcheck.h"
#include "tests/harness/harness.h"
#include "tests/unit/bmp_builder.h"

namespace {

using namespace bmptest;

Options Opt(int bits, Layout layout = Layout::Rgb, bool topDown = false, bool os2 = false)
{
    Options o;
    o.bits = bits;
    o.layout = layout;
    o.topDown = topDown;
    o.os2 = os2;
    return o;
}

Image TwoColour(int w, int h)
{
    Image img;
    img.w = w;
    img.h = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.px.push_back((x + 2 * y) % 3 == 0 ? 0xffffff : 0x000000);
    return img;
}

Image Stripes(int w, int h)
{
    Image img;
    img.w = w;
    img.h = h;
    const uint32_t colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff, 0x204060};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.px.push_back(colours[(x / 3 + y) % 5]);
    return img;
}

// An indexed file that writes only the first `entries` colours of its palette.
Options Short(int bits, int entries, Layout layout = Layout::Rgb, bool os2 = false)
{
    Options o = Opt(bits, layout, false, os2);
    o.paletteEntries = entries;
    return o;
}

// The picture such a file shows: pixels whose colour lies past the written entries are black.
Image PastThePaletteBlack(const Image& img, int entries)
{
    const std::vector<uint32_t> pal = PaletteOf(img);
    Image out = img;
    for (uint32_t& c : out.px)
        if (IndexOf(pal, c) >= entries)
            c = 0;
    return out;
}

// Fills the stack below the caller with a mid grey palette entry (each byte a 6-bit level of 42),
// so that a palette the reader leaves unfilled shows as grey rather than as whatever zeros a fresh
// stack happens to hold.
__attribute__((noinline)) void DirtyTheStack()
{
    volatile unsigned char junk[256 * 1024];
    for (size_t i = 0; i < sizeof junk; ++i)
        junk[i] = 42;
}

// Every pixel a colour of its own.
Image Ramp(int w, int h)
{
    Image img;
    img.w = w;
    img.h = h;
    for (int i = 0; i < w * h; ++i)
        img.px.push_back(0x102030 + static_cast<uint32_t>(i) * 0x030507);
    return img;
}

Bytes Patched(Bytes b, size_t at, uint32_t v)
{
    Set32(b, at, v);
    return b;
}
Bytes Patched16(Bytes b, size_t at, unsigned v)
{
    b[at] = v & 0xff;
    b[at + 1] = (v >> 8) & 0xff;
    return b;
}
Bytes Cut(Bytes b, size_t keep)
{
    b.resize(keep);
    return b;
}
Bytes Random(size_t n, unsigned seed, const char* prefix = "")
{
    std::mt19937 rng(seed);
    Bytes b(prefix, prefix + strlen(prefix));
    while (b.size() < n)
        b.push_back(static_cast<uint8_t>(rng()));
    return b;
}

const Image kCorners = Corners(5, 3);
const Bytes kValid24 = Encode(kCorners, Opt(24));
const Bytes kValid8 = Encode(kCorners, Opt(8));

struct Case {
    const char* name;
    std::function<Bytes()> file;
    const Image* expected;  // the picture it must load as, or nullptr when it must stay empty
    int tolerance = 0;      // per channel, for depths that round colours
};

// A 4-wide, 2-high RLE8 file with the given stream.
Bytes Rle8(std::initializer_list<uint8_t> ops) { return RleWithStream(4, 2, 8, Bytes(ops)); }

const Image kTwoColour = TwoColour(9, 3);
const Image kStripes = Stripes(11, 4);
const Image kWide = Stripes(4096, 1);
const Image kTall = Stripes(1, 4096);
const Image kRamp16 = Ramp(8, 2);
const Image kRamp200 = Ramp(20, 10);
const Image kRamp16ThreeColours = PastThePaletteBlack(kRamp16, 3);
const Image kRamp200ThreeColours = PastThePaletteBlack(kRamp200, 3);
const Image kRamp200Black = PastThePaletteBlack(kRamp200, 0);
const Image kTwoColourOneEntry = PastThePaletteBlack(kTwoColour, 1);
const Image kRleDone = [] {
    Image img;
    img.w = 4;
    img.h = 2;
    img.px = {0xffffff, 0, 0, 0, 0xffffff, 0xffffff, 0xffffff, 0};
    return img;
}();

const Case kCases[] = {
    // Every depth and layout the reader supports, and the largest sides allowed.
    {"rgb1", [] { return Encode(kTwoColour, Opt(1)); }, &kTwoColour},
    {"rgb4", [] { return Encode(kStripes, Opt(4)); }, &kStripes, 4},
    {"rgb8", [] { return Encode(kStripes, Opt(8)); }, &kStripes, 4},
    {"rgb16_555", [] { return Encode(kStripes, Opt(16)); }, &kStripes, 8},
    {"bitfields16_565", [] { return Encode(kStripes, Opt(16, Layout::BitFields)); }, &kStripes, 8},
    {"rgb24", [] { return Encode(kStripes, Opt(24)); }, &kStripes},
    {"rgb32", [] { return Encode(kStripes, Opt(32)); }, &kStripes},
    {"bitfields32", [] { return Encode(kStripes, Opt(32, Layout::BitFields)); }, &kStripes},
    {"rle8", [] { return Encode(kStripes, Opt(8, Layout::Rle)); }, &kStripes, 4},
    {"rle4", [] { return Encode(kStripes, Opt(4, Layout::Rle)); }, &kStripes, 4},
    {"os2_8", [] { return Encode(kStripes, Opt(8, Layout::Rgb, false, true)); }, &kStripes, 4},
    {"os2_24", [] { return Encode(kStripes, Opt(24, Layout::Rgb, false, true)); }, &kStripes},
    {"width_4096", [] { return Encode(kWide, Opt(24)); }, &kWide},
    {"height_4096", [] { return Encode(kTall, Opt(8)); }, &kTall, 4},
    // Palettes shorter than the depth allows: the entries written give their colours, and pixels
    // indexing past them are black, never whatever lay in memory.
    {"rgb8_16_entry_palette", [] { return Encode(kRamp16, Short(8, 16)); }, &kRamp16, 4},
    {"rgb8_3_entry_palette", [] { return Encode(kRamp200, Short(8, 3)); }, &kRamp200ThreeColours, 4},
    {"rgb4_3_entry_palette", [] { return Encode(kRamp16, Short(4, 3)); }, &kRamp16ThreeColours, 4},
    {"rgb1_1_entry_palette", [] { return Encode(kTwoColour, Short(1, 1)); }, &kTwoColourOneEntry},
    {"rgb8_no_palette", [] { return Encode(kRamp200, Short(8, 0)); }, &kRamp200Black},
    {"rle8_3_entry_palette", [] { return Encode(kRamp200, Short(8, 3, Layout::Rle)); }, &kRamp200ThreeColours, 4},
    {"os2_8_3_entry_palette",
     [] { return Encode(kRamp200, Short(8, 3, Layout::Rgb, true)); }, &kRamp200ThreeColours, 4},
    // A hand-written RLE8 stream with a delta, an absolute block and the end of bitmap.
    {"rle8_delta_and_absolute",
     [] { return Rle8({0, 3, 1, 1, 1, 0, 0, 2, 1, 0, 0, 0, 1, 1, 0, 1}); }, &kRleDone, 4},

    // Damaged files.
    {"missing", [] { return Bytes(); }, nullptr},
    {"empty", [] { return Bytes(); }, nullptr},
    {"bad_signature", [] { return Patched16(kValid24, 0, 'B' | 'X' << 8); }, nullptr},
    {"only_the_file_header", [] { return Cut(kValid24, 14); }, nullptr},
    {"info_header_cut", [] { return Cut(kValid24, 40); }, nullptr},
    {"truncated_pixels", [] { return Cut(kValid24, kValid24.size() - 1); }, nullptr},
    {"truncated_palette", [] { return Cut(kValid8, 54 + 100); }, nullptr},
    {"offset_past_the_end", [] { return Patched(kValid24, 10, kValid24.size() + 1); }, nullptr},
    {"offset_inside_the_header", [] { return Patched(kValid24, 10, 20); }, nullptr},
    {"header_size_108", [] { return Patched(kValid24, 14, 108); }, nullptr},
    {"zero_width", [] { return Patched(kValid24, 18, 0); }, nullptr},
    {"zero_height", [] { return Patched(kValid24, 22, 0); }, nullptr},
    {"negative_width", [] { return Patched(kValid24, 18, uint32_t(-5)); }, nullptr},
    {"width_4097", [] { return Encode(Stripes(4097, 1), Opt(24)); }, nullptr},
    {"height_4097", [] { return Encode(Stripes(1, 4097), Opt(8)); }, nullptr},
    {"huge_size", [] { return Patched(Patched(kValid24, 18, 0x7fffffff), 22, 0x7fffffff); }, nullptr},
    // Top-down rows (a negative height): Allegro 4.4's reader refuses them, so the check does too.
    {"rgb24_top_down", [] { return Encode(kStripes, Opt(24, Layout::Rgb, true)); }, nullptr},
    {"huge_top_down_height", [] { return Patched(kValid24, 22, 0x80000000u); }, nullptr},
    {"bits_2", [] { return Patched16(kValid8, 28, 2); }, nullptr},
    {"bits_0", [] { return Patched16(kValid24, 28, 0); }, nullptr},
    {"compression_jpeg", [] { return Patched(kValid24, 30, 4); }, nullptr},
    {"bitfields_unknown_masks",
     [] { return Patched(Encode(kStripes, Opt(32, Layout::BitFields)), 54, 0xff000000u); }, nullptr},
    {"bitfields_masks_of_another_depth",
     [] { return Patched16(Encode(kStripes, Opt(32, Layout::BitFields)), 28, 16); }, nullptr},
    {"rle8_with_24_bits", [] { return Patched16(Rle8({4, 1, 0, 0, 4, 1, 0, 1}), 28, 24); }, nullptr},

    // Hostile RLE streams: runs past the row, deltas off the bitmap, streams the file cuts short.
    {"rle8_run_past_the_row", [] { return Rle8({5, 1, 0, 0, 0, 1}); }, nullptr},
    {"rle8_second_run_past_the_row", [] { return Rle8({3, 1, 2, 1, 0, 0, 0, 1}); }, nullptr},
    {"rle8_255_run", [] { return Rle8({255, 1, 0, 1}); }, nullptr},
    {"rle8_absolute_past_the_row", [] { return Rle8({0, 5, 1, 1, 1, 1, 1, 0, 0, 1}); }, nullptr},
    {"rle4_run_past_the_row", [] { return RleWithStream(4, 2, 4, {6, 0x11, 0, 1}); }, nullptr},
    {"rle4_absolute_past_the_row",
     [] { return RleWithStream(4, 2, 4, {0, 6, 0x11, 0x11, 0x11, 0, 0, 1}); }, nullptr},
    {"rle8_delta_above_row_0", [] { return Rle8({0, 2, 0, 3, 1, 1, 0, 1}); }, nullptr},
    {"rle8_delta_past_the_right_edge", [] { return Rle8({0, 2, 5, 0, 1, 1, 0, 1}); }, nullptr},
    {"rle8_stream_cut_short", [] { return Rle8({2, 1}); }, nullptr},
    {"rle8_absolute_cut_short", [] { return Rle8({0, 4, 1, 1}); }, nullptr},
    {"rle8_top_down", [] { return Patched(Rle8({4, 1, 0, 0, 4, 1, 0, 1}), 22, uint32_t(-2)); }, nullptr},

    // Noise.
    {"random_bytes", [] { return Random(4000, 1); }, nullptr},
    {"random_after_the_signature", [] { return Random(4000, 2, "BM"); }, nullptr},
    {"random_after_a_valid_header", [] {
         Bytes b = Cut(kValid8, 54 + 1024);
         Bytes tail = Random(600, 3);
         b.insert(b.end(), tail.begin(), tail.end());
         Set32(b, 18, 600);
         Set32(b, 22, 600);
         Set32(b, 30, 1);
         return b;
     }, nullptr},
};

// Cases print as their names, so that test listings stay readable and the same from build to build.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BmpCheck : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { HeadlessStart(); }
};

TEST_P(BmpCheck, LoadsValidFilesAndRefusesDamagedOnes)
{
    const Case& c = GetParam();
    const std::string name = c.name;
    const std::string path =
        name == "missing" ? TempPath("no_such_file.bmp") : WriteTemp(name + ".bmp", c.file());

    // Load a good image first: a refused file must also release what the sprite held.
    SPRITE sprite;
    sprite.LoadImage(WriteTemp("previous.bmp", kValid24).c_str());
    ASSERT_EQ(sprite.GetWidth(), kCorners.w);
    DirtyTheStack();
    sprite.LoadImage(path.c_str());

    if (!c.expected) {
        EXPECT_FALSE(BmpFileIsSafe(path.c_str()));
        EXPECT_EQ(sprite.GetWidth(), 0);
        EXPECT_EQ(sprite.GetHeight(), 0);
        return;
    }
    const Image& img = *c.expected;
    EXPECT_TRUE(BmpFileIsSafe(path.c_str()));
    ASSERT_EQ(sprite.GetWidth(), img.w);
    ASSERT_EQ(sprite.GetHeight(), img.h);
    // Draw it and read it back: every pixel must be the source's, within the depth's rounding.
    BITMAP* saved = back_buffer;
    back_buffer = create_bitmap(img.w, img.h);
    sprite.DisplayXY(0, 0);
    int wrong = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const Rgb got = PixelAt(back_buffer, x, y);
            const uint32_t want = img.At(x, y);
            const int dr = std::abs(got.r - int(want >> 16 & 0xff));
            const int dg = std::abs(got.g - int(want >> 8 & 0xff));
            const int db = std::abs(got.b - int(want & 0xff));
            if (dr > c.tolerance || dg > c.tolerance || db > c.tolerance) {
                if (wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << ::testing::PrintToString(got)
                                  << ", source " << std::hex << want;
            }
        }
    destroy_bitmap(back_buffer);
    back_buffer = saved;
    EXPECT_EQ(wrong, 0);
}

// The reader fed from memory is handed only checked bytes, but on its own it must not read past what
// it was given either: a valid file cut anywhere in its pixels, each cut in a buffer of
// exactly its size (so that the AddressSanitizer build sees any read beyond), still reads as a bitmap
// of the header's size, the missing bytes read as the end of the file.
TEST(BmpMemoryReader, ReadsNothingPastTheBytesItIsGiven)
{
    HeadlessStart();
    // 16-bit bit fields: the layout the reader takes two bytes at a time.
    const Bytes bitFields16 = Encode(kCorners, Opt(16, Layout::BitFields));
    for (const Bytes* file : {&kValid24, &kValid8, &bitFields16}) {
        const size_t pixels = (*file)[10] | (*file)[11] << 8;  // where the palette or masks end
        for (size_t n = pixels; n <= file->size(); ++n) {
            SCOPED_TRACE(n);
            std::unique_ptr<unsigned char[]> exact(new unsigned char[n]);
            std::memcpy(exact.get(), file->data(), n);
            BITMAP* bmp = ReadBmpBytesUnchecked(exact.get(), n);
            ASSERT_NE(bmp, nullptr);
            EXPECT_EQ(bmp->w, kCorners.w);
            EXPECT_EQ(bmp->h, kCorners.h);
            destroy_bitmap(bmp);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BmpCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
