// The tools' PNG writer, read back through libpng's own reader: every pixel and channel where it was
// put, rows top first, and a file that cannot be written reported as such.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/png/png.h"

namespace {

struct Read {
    bool ok = false;
    unsigned w = 0, h = 0;
    int colourType = -1;
    std::vector<uint8_t> bytes;  // rows top first, channels as stored
};

Read ReadPng(const std::string& path)
{
    Read r;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        return r;
    r.w = img.width;
    r.h = img.height;
    r.colourType = (img.format & PNG_FORMAT_FLAG_ALPHA) ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    img.format = (img.format & PNG_FORMAT_FLAG_ALPHA) ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    r.bytes.resize(PNG_IMAGE_SIZE(img));
    r.ok = png_image_finish_read(&img, nullptr, r.bytes.data(), 0, nullptr) != 0;
    return r;
}

class Png : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/pk-png-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
    }
    void TearDown() override
    {
        for (const char* name : {"/rgb.png", "/rgba.png"})
            std::remove((dir + name).c_str());
        rmdir(dir.c_str());
    }
    std::string dir;
};

TEST_F(Png, RgbPixelsComeBackWhereTheyWerePut)
{
    // Three wide, two high, every channel of every pixel different, so a swapped channel, a row
    // written bottom-up or a wrong stride shows.
    const uint32_t px[6] = {0x102030, 0x405060, 0x708090, 0xa0b0c0, 0xd0e0f0, 0x010203};
    ASSERT_TRUE(WritePngRgb(dir + "/rgb.png", 3, 2, px));
    const Read r = ReadPng(dir + "/rgb.png");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.w, 3u);
    EXPECT_EQ(r.h, 2u);
    EXPECT_EQ(r.colourType, PNG_COLOR_TYPE_RGB);
    for (int i = 0; i < 6; ++i) {
        const uint8_t want[3] = {uint8_t(px[i] >> 16), uint8_t(px[i] >> 8), uint8_t(px[i])};
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(r.bytes[3 * i + c], want[c]) << "pixel " << i << " channel " << c;
    }
}

TEST_F(Png, RgbaKeepsItsStraightAlpha)
{
    const std::vector<uint8_t> rgba = {255, 0, 0, 0, 10, 20, 30, 128, 1, 2, 3, 255, 200, 100, 50, 7};
    ASSERT_TRUE(WritePngRgba(dir + "/rgba.png", 2, 2, rgba.data()));
    const Read r = ReadPng(dir + "/rgba.png");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(r.bytes, rgba);
    // And back through the tools' own reader, an RGB file as opaque RGBA.
    int w = 0, h = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadPngRgba(dir + "/rgba.png", w, h, back));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(back, rgba);
    const uint32_t px[1] = {0x102030};
    ASSERT_TRUE(WritePngRgb(dir + "/rgb.png", 1, 1, px));
    ASSERT_TRUE(ReadPngRgba(dir + "/rgb.png", w, h, back));
    EXPECT_EQ(back, (std::vector<uint8_t>{0x10, 0x20, 0x30, 255}));
    EXPECT_FALSE(ReadPngRgba(dir + "/none.png", w, h, back));
}

TEST_F(Png, AFileThatCannotBeWrittenIsReported)
{
    const uint32_t px[1] = {0};
    EXPECT_FALSE(WritePngRgb(dir + "/no/such/folder.png", 1, 1, px));
    EXPECT_FALSE(WritePngRgb("/dev/full", 1, 1, px)) << "a full disk";
    EXPECT_FALSE(WritePngRgb(dir + "/rgb.png", 0, 1, px));
}

}  // namespace
