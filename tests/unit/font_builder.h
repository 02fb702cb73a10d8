// Hand-built TrueType fonts for the text tests: glyphs made of rectangles, a Unicode character map
// and just the tables FreeType needs, so a test can give one glyph exactly the outline it wants.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ttftest {

using Bytes = std::vector<uint8_t>;

struct Box {
    int x0, y0, x1, y1;  // font units, y up
};

struct Glyph {
    std::vector<Box> boxes;  // one closed contour each
    int advance = 600;
};

struct Font {
    int unitsPerEm = 1000;
    int ascender = 800, descender = -200;
    std::vector<Glyph> glyphs;              // glyph 0 is the missing-character shape
    std::map<uint16_t, uint16_t> charToGlyph;  // code point -> glyph
};

inline void U16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline void U32(Bytes& b, uint32_t v)
{
    U16(b, v >> 16);
    U16(b, v & 0xffff);
}
inline void I16(Bytes& b, int v) { U16(b, static_cast<uint16_t>(static_cast<int16_t>(v))); }

inline Bytes GlyphData(const Glyph& g, int& xMin, int& yMin, int& xMax, int& yMax)
{
    Bytes b;
    if (g.boxes.empty())
        return b;
    xMin = yMin = 32767;
    xMax = yMax = -32768;
    for (const Box& r : g.boxes) {
        xMin = std::min(xMin, r.x0), yMin = std::min(yMin, r.y0);
        xMax = std::max(xMax, r.x1), yMax = std::max(yMax, r.y1);
    }
    I16(b, static_cast<int>(g.boxes.size()));
    I16(b, xMin), I16(b, yMin), I16(b, xMax), I16(b, yMax);
    for (size_t i = 0; i < g.boxes.size(); ++i)
        U16(b, static_cast<unsigned>(4 * i + 3));  // last point of each contour
    U16(b, 0);                                      // no instructions
    const size_t points = 4 * g.boxes.size();
    for (size_t i = 0; i < points; ++i)
        b.push_back(0x01);  // on the curve, both coordinates as 16-bit deltas
    std::vector<std::pair<int, int>> pts;
    for (const Box& r : g.boxes) {  // clockwise: an outer contour
        pts.push_back({r.x0, r.y0});
        pts.push_back({r.x0, r.y1});
        pts.push_back({r.x1, r.y1});
        pts.push_back({r.x1, r.y0});
    }
    int last = 0;
    for (const auto& p : pts) {
        I16(b, p.first - last);
        last = p.first;
    }
    last = 0;
    for (const auto& p : pts) {
        I16(b, p.second - last);
        last = p.second;
    }
    while (b.size() % 4)
        b.push_back(0);
    return b;
}

// The font file: cmap (format 4), glyf, head, hhea, hmtx, loca (long) and maxp.
inline Bytes Build(const Font& font)
{
    const unsigned count = static_cast<unsigned>(font.glyphs.size());
    Bytes glyf, loca, hmtx;
    int fxMin = 0, fyMin = 0, fxMax = 0, fyMax = 0, maxPoints = 0, maxContours = 0, maxAdvance = 0;
    for (const Glyph& g : font.glyphs) {
        U32(loca, static_cast<uint32_t>(glyf.size()));
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const Bytes data = GlyphData(g, x0, y0, x1, y1);
        glyf.insert(glyf.end(), data.begin(), data.end());
        fxMin = std::min(fxMin, x0), fyMin = std::min(fyMin, y0);
        fxMax = std::max(fxMax, x1), fyMax = std::max(fyMax, y1);
        maxPoints = std::max(maxPoints, static_cast<int>(4 * g.boxes.size()));
        maxContours = std::max(maxContours, static_cast<int>(g.boxes.size()));
        maxAdvance = std::max(maxAdvance, g.advance);
        U16(hmtx, static_cast<unsigned>(g.advance));
        I16(hmtx, g.boxes.empty() ? 0 : x0);
    }
    U32(loca, static_cast<uint32_t>(glyf.size()));

    Bytes head;
    U32(head, 0x00010000);
    U32(head, 0x00010000);
    U32(head, 0);           // checksum adjustment: not checked by FreeType
    U32(head, 0x5F0F3CF5);  // magic
    U16(head, 0x000B);
    U16(head, static_cast<unsigned>(font.unitsPerEm));
    for (int i = 0; i < 16; ++i)
        head.push_back(0);  // created, modified
    I16(head, fxMin), I16(head, fyMin), I16(head, fxMax), I16(head, fyMax);
    U16(head, 0);  // style
    U16(head, 8);  // smallest readable size
    I16(head, 2);
    I16(head, 1);  // long offsets in loca
    I16(head, 0);

    Bytes hhea;
    U32(hhea, 0x00010000);
    I16(hhea, font.ascender), I16(hhea, font.descender), I16(hhea, 0);
    U16(hhea, static_cast<unsigned>(maxAdvance));
    I16(hhea, 0), I16(hhea, 0), I16(hhea, fxMax);
    I16(hhea, 1), I16(hhea, 0), I16(hhea, 0);
    for (int i = 0; i < 4; ++i)
        I16(hhea, 0);
    I16(hhea, 0);
    U16(hhea, count);

    Bytes maxp;
    U32(maxp, 0x00010000);
    U16(maxp, count);
    U16(maxp, static_cast<unsigned>(maxPoints));
    U16(maxp, static_cast<unsigned>(maxContours));
    U16(maxp, 0), U16(maxp, 0);
    U16(maxp, 2);  // zones
    for (int i = 0; i < 8; ++i)
        U16(maxp, 0);

    // One segment per character, then the closing 0xFFFF segment.
    Bytes cmap;
    U16(cmap, 0);
    U16(cmap, 1);
    U16(cmap, 3), U16(cmap, 1), U32(cmap, 12);
    const unsigned segs = static_cast<unsigned>(font.charToGlyph.size()) + 1;
    unsigned search = 1, selector = 0;
    while (search * 2 <= segs)
        search *= 2, ++selector;
    Bytes sub;
    U16(sub, 4);
    U16(sub, 16 + 8 * segs);
    U16(sub, 0);
    U16(sub, 2 * segs), U16(sub, 2 * search), U16(sub, selector), U16(sub, 2 * (segs - search));
    for (const auto& m : font.charToGlyph)
        U16(sub, m.first);
    U16(sub, 0xffff);
    U16(sub, 0);
    for (const auto& m : font.charToGlyph)
        U16(sub, m.first);
    U16(sub, 0xffff);
    for (const auto& m : font.charToGlyph)
        U16(sub, static_cast<uint16_t>(m.second - m.first));
    U16(sub, 1);
    for (unsigned i = 0; i < segs; ++i)
        U16(sub, 0);
    cmap.insert(cmap.end(), sub.begin(), sub.end());

    const std::vector<std::pair<std::string, Bytes*>> tables = {
        {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
        {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}};
    Bytes out;
    const unsigned n = static_cast<unsigned>(tables.size());
    U32(out, 0x00010000);
    U16(out, n), U16(out, 64), U16(out, 2), U16(out, n * 16 - 64);
    uint32_t offset = 12 + 16 * n;
    for (const auto& t : tables) {
        for (char c : t.first)
            out.push_back(static_cast<uint8_t>(c));
        U32(out, 0);  // checksum: not checked by FreeType
        U32(out, offset);
        U32(out, static_cast<uint32_t>(t.second->size()));
        offset += static_cast<uint32_t>((t.second->size() + 3) / 4 * 4);
    }
    for (const auto& t : tables) {
        out.insert(out.end(), t.second->begin(), t.second->end());
        while (out.size() % 4)
            out.push_back(0);
    }
    return out;
}

// A plain font: a solid box for the missing character and a bar for every printable ASCII
// character, each a little different so that text has a shape.
inline Font Plain()
{
    Font font;
    font.glyphs.push_back(Glyph{{{50, 0, 450, 700}}, 500});
    for (int c = 0x21; c <= 0x7e; ++c) {
        const int w = 100 + (c % 7) * 40;
        font.glyphs.push_back(Glyph{{{40, 0, 40 + w, 500 + (c % 5) * 50}}, w + 80});
        font.charToGlyph[static_cast<uint16_t>(c)] = static_cast<uint16_t>(font.glyphs.size() - 1);
    }
    font.glyphs.push_back(Glyph{{}, 300});  // the space: an advance, no outline
    font.charToGlyph[0x20] = static_cast<uint16_t>(font.glyphs.size() - 1);
    return font;
}

}  // namespace ttftest
