// Mutation fuzzing of the BMP check and SPRITE::LoadImage, built with AddressSanitizer: valid files
// of every layout, damaged at random, must either load at the size their header gives or leave the
// sprite empty, and never crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/sprite.h"
#include "platform/bmp/bmpcheck.h"
#include "tests/harness/harness.h"
#include "tests/unit/bmp_builder.h"

namespace {

using namespace bmptest;

std::vector<Bytes> Seeds()
{
    std::vector<Bytes> seeds;
    for (int w : {1, 5, 16})
        for (int h : {1, 3, 9}) {
            Image img = Corners(w, h);
            for (int i = 0; i < w * h; ++i)
                img.px[i] ^= static_cast<uint32_t>(i * 0x10305);
            auto add = [&](int bits, Layout layout, bool topDown = false, bool os2 = false, int entries = -1) {
                Options o;
                o.bits = bits;
                o.layout = layout;
                o.topDown = topDown;
                o.os2 = os2;
                o.paletteEntries = entries;
                seeds.push_back(Encode(img, o));
            };
            for (int bits : {8, 16, 24, 32})
                add(bits, Layout::Rgb);
            add(16, Layout::BitFields);
            add(32, Layout::BitFields);
            add(24, Layout::Rgb, true);
            add(8, Layout::Rgb, false, true);
            add(8, Layout::Rle);
            add(4, Layout::Rle);
            add(8, Layout::Rgb, false, false, 3);  // palettes shorter than the depth allows
            add(4, Layout::Rgb, false, false, 5);
            add(8, Layout::Rle, false, false, 2);
        }
    return seeds;
}

const uint32_t kInteresting[] = {0,          1,          2,          3,          4,          12,
                                 40,         54,         108,        255,        256,        4095,
                                 4096,       4097,       0x7fff,     0xffff,     0x7fffffff, 0x80000000u,
                                 0xfffffffe, 0xffffffff};
const size_t kFields[] = {2, 10, 14, 18, 20, 22, 24, 28, 30, 46, 54, 58, 62};

Bytes Mutate(Bytes b, std::mt19937& rng)
{
    const int kinds = 1 + rng() % 3;
    for (int k = 0; k < kinds && !b.empty(); ++k) {
        switch (rng() % 5) {
        case 0:  // flip a few bits anywhere
            for (int i = 0, n = 1 + rng() % 4; i < n; ++i)
                b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1: {  // an interesting value in a header field
            const size_t at = kFields[rng() % (sizeof kFields / sizeof kFields[0])];
            const uint32_t v = kInteresting[rng() % (sizeof kInteresting / sizeof kInteresting[0])];
            const int width = rng() % 2 ? 4 : 2;
            for (int i = 0; i < width && at + i < b.size(); ++i)
                b[at + i] = static_cast<uint8_t>(v >> (8 * i));
            break;
        }
        case 2:  // cut short
            b.resize(rng() % (b.size() + 1));
            break;
        case 3:  // escape-like bytes in the pixel data, where RLE codes live
            for (int i = 0, n = 1 + rng() % 6; i < n && b.size() > 54; ++i) {
                const uint8_t codes[] = {0, 1, 2, 3, 254, 255};
                b[54 + rng() % (b.size() - 54)] = rng() % 2 ? codes[rng() % 6] : static_cast<uint8_t>(rng());
            }
            break;
        default:  // random bytes appended or inserted
            for (int i = 0, n = 1 + rng() % 64; i < n; ++i)
                b.insert(b.begin() + rng() % (b.size() + 1), static_cast<uint8_t>(rng()));
            break;
        }
    }
    return b;
}

uint32_t U32At(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Width and height (rows) the header claims; only read for files the check accepted.
std::pair<int, int> HeaderSize(const Bytes& b)
{
    if (U32At(b, 14) == 12)
        return {b[18] | b[19] << 8, b[20] | b[21] << 8};
    const int32_t h = static_cast<int32_t>(U32At(b, 22));
    return {static_cast<int32_t>(U32At(b, 18)), h < 0 ? -h : h};
}

TEST(BmpFuzz, DamagedFilesLoadAtTheirHeaderSizeOrStayEmpty)
{
    HeadlessStart();
    const std::vector<Bytes> seeds = Seeds();
    int accepted = 0, refused = 0;
    for (unsigned iteration = 0; iteration < 6000; ++iteration) {
        std::mt19937 rng(iteration);
        const Bytes file = Mutate(seeds[rng() % seeds.size()], rng);
        const std::string path = WriteTemp("fuzz.bmp", file);
        SPRITE sprite;
        sprite.LoadImage(path.c_str());
        if (BmpFileIsSafe(path.c_str())) {
            ++accepted;
            const auto size = HeaderSize(file);
            ASSERT_GE(size.first, 1);
            ASSERT_LE(size.first, kBmpMaxSide);
            ASSERT_GE(size.second, 1);
            ASSERT_LE(size.second, kBmpMaxSide);
            ASSERT_EQ(sprite.GetWidth(), size.first) << "iteration " << iteration;
            ASSERT_EQ(sprite.GetHeight(), size.second) << "iteration " << iteration;
            sprite.DisplayRotatedXY(10, 10, 30.0);
        } else {
            ++refused;
            ASSERT_EQ(sprite.GetWidth(), 0) << "iteration " << iteration;
            ASSERT_EQ(sprite.GetHeight(), 0) << "iteration " << iteration;
        }
    }
    // Both sides of the check must have been exercised for the run to mean anything.
    EXPECT_GT(accepted, 600);
    EXPECT_GT(refused, 600);
    std::printf("fuzz: %d accepted, %d refused\n", accepted, refused);
}

}  // namespace
