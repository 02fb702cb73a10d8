/*
 * Copies, turns, scales, saves and labels RGB pictures. The drawing functions all write through
 * Image::Set, which drops pixels outside the picture, so callers may place things partly off the
 * edge. The BMP writer builds the whole file in memory before anything reaches the disk, while PNG
 * output is passed on to the platform's writer. Labels look up each character in a built-in font
 * table and draw it as filled squares.
 */
#include "image.h"

#include "platform/png/png.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace art {

void Image::Fill(int x, int y, int fw, int fh, uint32_t c)
{
    for (int yy = y; yy < y + fh; ++yy)
        for (int xx = x; xx < x + fw; ++xx)
            Set(xx, yy, c);
}

// Unmasked, the magenta pixels are copied too and overwrite what was there.
void Image::Draw(const Image& src, int x, int y, bool masked)
{
    for (int sy = 0; sy < src.h; ++sy)
        for (int sx = 0; sx < src.w; ++sx) {
            const uint32_t c = src.At(sx, sy);
            if (!masked || c != kMagenta)
                Set(x + sx, y + sy, c);
        }
}

// Walks the target pixels and looks each one up in the source. Going the other way, from source to
// target, would leave holes in the turned picture.
void Image::DrawRotated(const Image& src, int x, int y, double angle)
{
    const double a = angle * 2.0 * M_PI / 256.0, ca = std::cos(a), sa = std::sin(a);
    const double cx = x + src.w / 2.0, cy = y + src.h / 2.0;
    // Half the diagonal covers the picture at any angle, with one pixel to spare for rounding. A
    // 28 by 14 image gives 17.
    const int reach = static_cast<int>(std::ceil(std::hypot(src.w, src.h) / 2.0)) + 1;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            // Screen pixel centre back into the source: the inverse (anticlockwise) turn.
            const double px = std::floor(cx) + dx + 0.5 - cx, py = std::floor(cy) + dy + 0.5 - cy;
            // With angle 64, a quarter turn, ca is 0 and sa is 1: a pixel 5 to the right of the
            // centre reads the source 5 above it, so the top swings round to the right.
            const double sx = ca * px + sa * py + src.w / 2.0, sy = -sa * px + ca * py + src.h / 2.0;
            // A plain cast would round -0.5 to 0 and smear the first row and column outwards;
            // floor makes it -1, which the next test rejects.
            const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            if (ix < 0 || iy < 0 || ix >= src.w || iy >= src.h)
                continue;
            const uint32_t c = src.At(ix, iy);
            if (c != kMagenta)
                Set(static_cast<int>(std::floor(cx)) + dx, static_cast<int>(std::floor(cy)) + dy, c);
        }
}

// Integer division repeats each pixel f times both ways: with f 3, columns 0 to 2 all read source
// column 0.
Image Image::Scaled(int f) const
{
    Image out(w * f, h * f);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.px[size_t(y) * out.w + x] = At(x / f, y / f);
    return out;
}

namespace {

void Put16(std::vector<uint8_t>& b, unsigned v)
{
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
// Writes the low byte first whatever the machine's own byte order, as BMP requires, so 54 becomes
// 36 00 00 00 in hex.
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back((v >> (8 * i)) & 0xff);
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered data may fail to reach the disk only on closing, so that result counts too. Calling
    // fclose first in the expression closes the file even after a short write.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// Headers come first, then the rows. The fields must be pushed in exactly this order, as their
// positions in the file follow from it alone.
bool WriteBmp(const std::string& path, const Image& img)
{
    // BMP rows are padded to a multiple of 4 bytes: 21 pixels take 63 bytes and are stored as 64,
    // while 20 pixels take 60 and need no padding.
    const int stride = (img.w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, 54 + stride * img.h);
    Put32(b, 0);
    // Pixel data starts after the 14-byte file header and the 40-byte info header.
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, img.w);
    Put32(b, img.h);
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, stride * img.h);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    // A positive height in the header means the bottom row is stored first, so the rows are
    // written in reverse.
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) {
            const uint32_t c = img.At(x, y);
            // Within a pixel the order is blue, green, red.
            b.push_back(c & 0xff);
            b.push_back((c >> 8) & 0xff);
            b.push_back((c >> 16) & 0xff);
        }
        for (int p = img.w * 3; p < stride; ++p)
            b.push_back(0);
    }
    return WriteAll(path, b);
}

// Passes the pixels on from row 0 at the top, without the flip and padding that BMP needs.
bool WritePng(const std::string& path, const Image& img)
{
    return WritePngRgb(path, img.w, img.h, img.px.data());
}

namespace {

// DrawText reads five characters from each of the seven rows, so a new glyph must not have shorter
// ones.
struct Glyph {
    char c;
    const char* rows[7];
};

// 5x7 capitals, digits and signs for labels.
const Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
};

const Glyph* Find(char c)
{
    // The table holds capitals only, so lower case is folded to them before the search.
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : kFont)
        if (g.c == c)
            return &g;
    // Reached for characters without a glyph, the space among them.
    return nullptr;
}

}  // namespace

// Each character takes five columns and a gap, and the gap after the last one counts as well: two
// characters at scale 2 measure 24, of which 22 can show ink.
int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale; }

void DrawText(Image& img, int x, int y, const std::string& text, uint32_t colour, int scale)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = Find(text[i]);
        // Positions come from the index i, so a skipped character still leaves its blank width.
        // This is how spaces work.
        if (!g)
            continue;
        // Each '#' becomes a square of scale by scale pixels.
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (g->rows[r][c] == '#')
                    img.Fill(x + (static_cast<int>(i) * 6 + c) * scale, y + r * scale, scale, scale, colour);
    }
}

}  // namespace art
