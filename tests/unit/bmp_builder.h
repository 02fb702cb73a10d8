// Hand-built BMP files for the sprite and loader tests: every depth and layout Allegro's reader knows,
// written byte by byte so that a test can also damage exactly the field it wants.
#pragma once
#include <cstdint>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bmptest {

using Bytes = std::vector<uint8_t>;

// Pixels as 0xRRGGBB, row 0 at the top.
struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const { return px[y * w + x]; }
};

enum class Layout {
    Rgb,        // uncompressed, any of 1, 4, 8, 16 (5-5-5), 24, 32 bits
    Rle,        // RLE8 (8 bits) or RLE4 (4 bits)
    BitFields,  // 16 bits 5-6-5 or 32 bits 8-8-8
};

struct Options {
    int bits = 24;
    Layout layout = Layout::Rgb;
    bool topDown = false;  // negative height: rows stored from the top
    bool os2 = false;      // the 12-byte OS/2 header (3-byte palette entries)
    int paletteEntries = -1;  // indexed images: entries written, -1 for all 2^bits; pixels whose
                              // colour falls past them keep their index into the missing entries
};

inline void Put16(Bytes& b, unsigned v)
{
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
inline void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back((v >> (8 * i)) & 0xff);
}
inline void Set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (v >> (8 * i)) & 0xff;
}

// Palette of an indexed image: its distinct colours in order of first appearance.
inline std::vector<uint32_t> PaletteOf(const Image& img)
{
    std::vector<uint32_t> pal;
    for (uint32_t c : img.px) {
        bool found = false;
        for (uint32_t p : pal)
            found = found || p == c;
        if (!found)
            pal.push_back(c);
    }
    return pal;
}

inline int IndexOf(const std::vector<uint32_t>& pal, uint32_t c)
{
    for (size_t i = 0; i < pal.size(); ++i)
        if (pal[i] == c)
            return static_cast<int>(i);
    return 0;
}

// File and info headers plus palette or masks; pixel data is appended by the caller, and
// bfSize/bfOffBits are filled in by Finish.
inline Bytes Header(int w, int h, const Options& o, uint32_t compression,
                    const std::vector<uint32_t>& pal)
{
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, 0);  // file size, patched
    Put32(b, 0);
    Put32(b, 0);  // pixel offset, patched
    if (o.os2) {
        Put32(b, 12);
        Put16(b, w);
        Put16(b, h);
        Put16(b, 1);
        Put16(b, o.bits);
    } else {
        Put32(b, 40);
        Put32(b, static_cast<uint32_t>(w));
        Put32(b, static_cast<uint32_t>(o.topDown ? -h : h));
        Put16(b, 1);
        Put16(b, o.bits);
        Put32(b, compression);
        Put32(b, 0);
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, static_cast<uint32_t>(pal.size()));
        Put32(b, 0);
    }
    if (o.layout == Layout::BitFields) {
        const bool is16 = o.bits == 16;
        Put32(b, is16 ? 0xf800 : 0xff0000);
        Put32(b, is16 ? 0x07e0 : 0x00ff00);
        Put32(b, is16 ? 0x001f : 0x0000ff);
    }
    for (uint32_t c : pal) {
        b.push_back(c & 0xff);
        b.push_back((c >> 8) & 0xff);
        b.push_back((c >> 16) & 0xff);
        if (!o.os2)
            b.push_back(0);
    }
    return b;
}

inline void Finish(Bytes& b, size_t pixelOffset)
{
    Set32(b, 2, static_cast<uint32_t>(b.size()));
    Set32(b, 10, static_cast<uint32_t>(pixelOffset));
}

// A valid BMP of the image in the given depth and layout.
inline Bytes Encode(const Image& img, const Options& o)
{
    const bool indexed = o.bits <= 8;
    std::vector<uint32_t> pal = indexed ? PaletteOf(img) : std::vector<uint32_t>{};
    std::vector<uint32_t> written = pal;
    if (indexed) {
        pal.resize(size_t(1) << o.bits, 0);
        written = pal;
        if (o.paletteEntries >= 0)
            written.resize(size_t(o.paletteEntries));
    }
    const uint32_t compression = o.layout == Layout::Rle ? (o.bits == 8 ? 1 : 2)
                                 : o.layout == Layout::BitFields ? 3 : 0;
    Bytes b = Header(img.w, img.h, o, compression, written);
    const size_t offset = b.size();
    for (int r = 0; r < img.h; ++r) {
        const int y = o.topDown ? r : img.h - 1 - r;
        if (o.layout == Layout::Rle) {
            // One run per pixel pair of equal colour is enough for these small fixtures.
            for (int x = 0; x < img.w;) {
                int n = 1;
                while (x + n < img.w && n < 255 && img.At(x + n, y) == img.At(x, y))
                    ++n;
                const int i = IndexOf(pal, img.At(x, y));
                b.push_back(static_cast<uint8_t>(n));
                b.push_back(static_cast<uint8_t>(o.bits == 8 ? i : (i << 4) | i));
                x += n;
            }
            b.push_back(0);
            b.push_back(0);
            continue;
        }
        Bytes row;
        uint32_t acc = 0;
        int accBits = 0;
        for (int x = 0; x < img.w; ++x) {
            const uint32_t c = img.At(x, y);
            const unsigned r8 = (c >> 16) & 0xff, g8 = (c >> 8) & 0xff, b8 = c & 0xff;
            if (indexed) {
                acc = (acc << o.bits) | IndexOf(pal, c);
                accBits += o.bits;
                if (accBits == 8) {
                    row.push_back(static_cast<uint8_t>(acc));
                    acc = 0;
                    accBits = 0;
                }
            } else if (o.bits == 16) {
                const unsigned v = o.layout == Layout::BitFields
                                       ? (r8 >> 3) << 11 | (g8 >> 2) << 5 | (b8 >> 3)
                                       : (r8 >> 3) << 10 | (g8 >> 3) << 5 | (b8 >> 3);
                Put16(row, v);
            } else {
                row.push_back(b8);
                row.push_back(g8);
                row.push_back(r8);
                if (o.bits == 32)
                    row.push_back(0);
            }
        }
        if (accBits > 0)
            row.push_back(static_cast<uint8_t>(acc << (8 - accBits)));
        while (row.size() % 4)
            row.push_back(0);
        b.insert(b.end(), row.begin(), row.end());
    }
    if (o.layout == Layout::Rle) {
        b.push_back(0);
        b.push_back(1);
    }
    Finish(b, offset);
    return b;
}

// An RLE file whose pixel stream is given byte for byte, with a two-colour palette.
inline Bytes RleWithStream(int w, int h, int bits, const Bytes& stream)
{
    Options o;
    o.bits = bits;
    o.layout = Layout::Rle;
    std::vector<uint32_t> pal(size_t(1) << bits, 0);
    pal[1] = 0xffffff;
    Bytes b = Header(w, h, o, bits == 8 ? 1 : 2, pal);
    const size_t offset = b.size();
    b.insert(b.end(), stream.begin(), stream.end());
    Finish(b, offset);
    return b;
}

// A small asymmetric picture: distinct colours in each corner and a diagonal, so that any swap of
// rows, columns or channels shows.
inline Image Corners(int w, int h)
{
    Image img;
    img.w = w;
    img.h = h;
    img.px.assign(w * h, 0x204060);
    img.px[0] = 0xff0000;                    // top left: red
    img.px[w - 1] = 0x00ff00;                // top right: green
    img.px[(h - 1) * w] = 0x0000ff;          // bottom left: blue
    img.px[(h - 1) * w + w - 1] = 0xffffff;  // bottom right: white
    return img;
}

// A path under the test's temporary folder, private to this process: CTest runs the cases of
// several test programs at once.
inline std::string TempPath(const std::string& name)
{
    return ::testing::TempDir() + "pk_" + std::to_string(getpid()) + "_" + name;
}

// Files written by WriteTemp, removed when the test program ends.
struct TempFiles {
    std::vector<std::string> paths;
    ~TempFiles()
    {
        for (const std::string& p : paths)
            std::remove(p.c_str());
    }
};
inline TempFiles& Written()
{
    static TempFiles files;
    return files;
}

// Writes bytes to a fresh file under the test's temporary folder and returns its path.
inline std::string WriteTemp(const std::string& name, const Bytes& bytes)
{
    const std::string path = TempPath(name);
    bool known = false;
    for (const std::string& p : Written().paths)
        known = known || p == path;
    if (!known)
        Written().paths.push_back(path);
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr) << path;
    if (f) {
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    return path;
}

}  // namespace bmptest
