// The font record and its glyph cache, shared by the loader (font.cpp) and the drawing (draw.cpp).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <unordered_map>
#include <memory>
#include <vector>

namespace pktext {

// One horizontal run of a glyph's plain (thresholded) shape: columns x0 .. x1-1 of row `row`.
struct Span {
    int16_t row, x0, x1;
};

// A rasterised glyph: its anti-aliased coverage and the thresholded runs that plain drawing fills.
struct Glyph {
    bool ready = false;
    int left = 0;         // bitmap's left edge relative to the pen
    int top = 0;          // bitmap's top row above the baseline
    int width = 0, height = 0;
    int64_t advance = 0;  // 26.6 pixels
    std::vector<uint8_t> coverage;  // width * height, 0..255
    std::vector<Span> spans;        // coverage >= 128
};

// Coverage at or above this counts as ink for plain (not anti-aliased) text.
constexpr int kPlainThreshold = 128;
// Non-ASCII glyphs kept per font; past this, further characters draw as the missing-glyph shape.
constexpr size_t kMaxExtraGlyphs = 256;

// Printable ASCII, the characters kerned.
constexpr int kFirstPrintable = 0x20, kLastPrintable = 0x7e;
constexpr int kPrintableCount = kLastPrintable - kFirstPrintable + 1;
// In a font's kerning index: the character kerns with nothing on that side.
constexpr uint8_t kUnkerned = 0xff;

}  // namespace pktext

struct ALFONT_FONT {
    // The file, kept for FreeType's memory face; fonts loaded from the same bytes share one copy.
    std::shared_ptr<const std::vector<unsigned char>> data;
    FT_Face face = nullptr;
    bool sized = false;
    bool broken = false;  // a glyph's outline was absurdly large for the line: sizing fails
    int size = 0;      // line height in pixels
    int baseline = 0;  // rows from the line's top to the baseline
    FT_F26Dot6 ppem64 = 0;  // the face's scale for that height, 26.6 pixels per em
    bool hasKerning = false;
    // Kerning of printable ASCII pairs in 26.6 pixels, kept only for the characters that kern with
    // something (a font kerns a few hundred of its 9,025 pairs): kernRow and kernCol give a left and a
    // right character's row and column in `kerning`, kUnkerned for one that kerns with nothing.
    std::vector<int16_t> kerning;
    int kernColumns = 0;
    uint8_t kernRow[pktext::kPrintableCount];
    uint8_t kernCol[pktext::kPrintableCount];
    pktext::Glyph ascii[128];
    std::unordered_map<uint32_t, pktext::Glyph> extra;
    pktext::Glyph missing;  // the font's .notdef shape, for characters past the cache's bound
};

namespace pktext {

// Applies the default size on first use of a font whose size was never set.
void EnsureSized(ALFONT_FONT* f);
// The cached glyph of a code point, rasterised on first use; nullptr for characters drawn as nothing.
const Glyph* GlyphFor(ALFONT_FONT* f, uint32_t codePoint);
// Kerning between two code points in 26.6 pixels (printable ASCII pairs only).
int KerningBetween(const ALFONT_FONT* f, uint32_t left, uint32_t right);
// Next code point of s: a valid UTF-8 sequence, else the byte itself as Latin-1. Advances s.
uint32_t NextCodePoint(const unsigned char*& s);

}  // namespace pktext
