// Font loading, sizing and the glyph cache: the only place FreeType is called.
#include "platform/text/ttftext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "platform/fileio/datafile.h"
#include "platform/text/internal.h"

#include FT_OUTLINE_H

namespace {

using pktext::Glyph;
using pktext::Span;

// The FreeType library is shared by every font and lives while alfont_init's reference or any font
// holds it, so a font that outlives alfont_exit can still be drawn and destroyed.
FT_Library library = nullptr;
int libraryRefs = 0;
bool initHeld = false;
unsigned long rasterisations = 0;

constexpr size_t kMaxFontFileBytes = 32u * 1024 * 1024;
constexpr int kDefaultSize = 24;
constexpr int kMaxSize = 1024;
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
using pktext::kFirstPrintable;
using pktext::kLastPrintable;
using pktext::kPrintableCount;
using pktext::kUnkerned;

// The files of the fonts alive, each held once however many fonts were loaded from it (the game loads
// one file at several sizes at once). Matched by their bytes, so a changed file is a new copy.
std::vector<std::weak_ptr<const std::vector<unsigned char>>> fontFiles;

std::shared_ptr<const std::vector<unsigned char>> SharedFontFile(std::vector<unsigned char>& bytes)
{
    fontFiles.erase(std::remove_if(fontFiles.begin(), fontFiles.end(), [](const auto& w) { return w.expired(); }),
                    fontFiles.end());
    for (const auto& w : fontFiles)
        if (auto held = w.lock(); held && *held == bytes)
            return held;
    auto made = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
    fontFiles.push_back(made);
    return made;
}

bool AcquireLibrary()
{
    if (!library) {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return false;
        }
    }
    ++libraryRefs;
    return true;
}

void ReleaseLibrary()
{
    if (libraryRefs > 0 && --libraryRefs == 0) {
        FT_Done_FreeType(library);
        library = nullptr;
    }
}

// Rasterises one glyph at the face's current size. An empty glyph (a space, or one FreeType refuses)
// keeps its advance and draws nothing.
Glyph Rasterise(ALFONT_FONT* f, FT_UInt index)
{
    Glyph g;
    g.ready = true;
    FT_Face face = f->face;
    if (FT_Load_Glyph(face, index, kLoadFlags) != 0)
        return g;
    FT_GlyphSlot slot = face->glyph;
    g.advance = (static_cast<int64_t>(slot->linearHoriAdvance) + 512) >> 10;  // 16.16 -> 26.6
    // A glyph far larger than the line is a broken outline. Its box is measured before rendering:
    // FreeType would otherwise spend a second and a bitmap of hundreds of megabytes on each one.
    const unsigned limit = 8u * static_cast<unsigned>(f->size) + 64u;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        const int64_t most = static_cast<int64_t>(limit) * 64;
        if (int64_t(box.xMax) - box.xMin > most || int64_t(box.yMax) - box.yMin > most) {
            f->broken = true;
            return g;
        }
    }
    ++rasterisations;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0 || bm.width > limit || bm.rows > limit || !bm.buffer)
        return g;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO)
        return g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    const int pitch = bm.pitch;
    for (int row = 0; row < g.height; ++row) {
        const unsigned char* src = pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(row) * pitch
                                              : bm.buffer + static_cast<ptrdiff_t>(g.height - 1 - row) * -pitch;
        uint8_t* dst = &g.coverage[static_cast<size_t>(row) * g.width];
        for (int col = 0; col < g.width; ++col) {
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                const unsigned levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
                dst[col] = static_cast<uint8_t>(std::min(255u, src[col] * 255u / levels));
            } else {
                dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
            }
        }
        for (int col = 0; col < g.width;) {
            if (dst[col] < pktext::kPlainThreshold) {
                ++col;
                continue;
            }
            const int start = col;
            while (col < g.width && dst[col] >= pktext::kPlainThreshold)
                ++col;
            g.spans.push_back(Span{static_cast<int16_t>(row), static_cast<int16_t>(start),
                                   static_cast<int16_t>(col)});
        }
    }
    return g;
}

void ClearCache(ALFONT_FONT* f)
{
    for (Glyph& g : f->ascii)
        g = Glyph();
    f->extra.clear();
    f->missing = Glyph();
    f->kerning.clear();
}

// Rasterises printable ASCII at `ppem64` (26.6 pixels per em) and returns the rows its ink spans:
// the highest top above the baseline and the lowest bottom below it.
void RasteriseAscii(ALFONT_FONT* f, FT_F26Dot6 ppem64, int& above, int& below)
{
    ClearCache(f);
    above = below = 0;
    if (FT_Set_Char_Size(f->face, 0, ppem64, 72, 72) != 0)
        return;
    for (int c = kFirstPrintable; c <= kLastPrintable && !f->broken; ++c) {
        Glyph& g = f->ascii[c];
        g = Rasterise(f, FT_Get_Char_Index(f->face, c));
        if (g.height > 0) {
            above = std::max(above, g.top);
            below = std::max(below, g.height - g.top);
        }
    }
}

// Every printable pair's kerning at the current size, kept for the rows and columns that hold any.
void TabulateKerning(ALFONT_FONT* f)
{
    std::vector<int16_t> all(kPrintableCount * kPrintableCount, 0);
    for (int l = 0; l < kPrintableCount; ++l) {
        const FT_UInt li = FT_Get_Char_Index(f->face, kFirstPrintable + l);
        for (int r = 0; r < kPrintableCount && li; ++r) {
            const FT_UInt ri = FT_Get_Char_Index(f->face, kFirstPrintable + r);
            FT_Vector delta;
            if (ri && FT_Get_Kerning(f->face, li, ri, FT_KERNING_UNFITTED, &delta) == 0)
                all[l * kPrintableCount + r] = static_cast<int16_t>(std::clamp<FT_Pos>(delta.x, -32768, 32767));
        }
    }
    bool inRow[kPrintableCount] = {}, inCol[kPrintableCount] = {};
    for (int l = 0; l < kPrintableCount; ++l)
        for (int r = 0; r < kPrintableCount; ++r)
            if (all[l * kPrintableCount + r] != 0)
                inRow[l] = inCol[r] = true;
    int rows = 0, columns = 0;
    for (int c = 0; c < kPrintableCount; ++c) {
        f->kernRow[c] = inRow[c] ? static_cast<uint8_t>(rows++) : kUnkerned;
        f->kernCol[c] = inCol[c] ? static_cast<uint8_t>(columns++) : kUnkerned;
    }
    f->kernColumns = columns;
    f->kerning.assign(static_cast<size_t>(rows) * columns, 0);
    for (int l = 0; l < kPrintableCount; ++l)
        for (int r = 0; r < kPrintableCount; ++r)
            if (inRow[l] && inCol[r])
                f->kerning[f->kernRow[l] * columns + f->kernCol[r]] = all[l * kPrintableCount + r];
}

// The span of printable ASCII's outlines in font units: top above and bottom below the baseline.
void AsciiExtent(FT_Face face, long& top, long& bottom)
{
    top = bottom = 0;
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0)
            continue;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        if (m.height <= 0)
            continue;
        top = std::max<long>(top, m.horiBearingY);
        bottom = std::min<long>(bottom, m.horiBearingY - m.height);
    }
    if (top - bottom <= 0) {
        top = face->ascender;
        bottom = face->descender;
    }
    if (top - bottom <= 0) {
        top = face->bbox.yMax;
        bottom = face->bbox.yMin;
    }
    if (top - bottom <= 0) {
        top = face->units_per_EM;
        bottom = 0;
    }
}

}  // namespace

int alfont_init(void)
{
    if (initHeld)
        return 0;
    if (!AcquireLibrary())
        return -1;
    initHeld = true;
    return 0;
}

void alfont_exit(void)
{
    if (!initHeld)
        return;
    initHeld = false;
    ReleaseLibrary();
}

ALFONT_FONT* alfont_load_font(const char* filename)
{
    std::vector<unsigned char> data;
    if (!ReadDataFile(filename, kMaxFontFileBytes, data) || data.empty())
        return nullptr;
    if (!AcquireLibrary())
        return nullptr;
    ALFONT_FONT* f = new (std::nothrow) ALFONT_FONT;
    if (!f) {
        ReleaseLibrary();
        return nullptr;
    }
    f->data = SharedFontFile(data);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, f->data->data(), static_cast<FT_Long>(f->data->size()), 0, &face) != 0)
        face = nullptr;
    if (!face || !FT_IS_SCALABLE(face) || face->num_glyphs <= 0 || face->units_per_EM == 0) {
        if (face)
            FT_Done_Face(face);
        delete f;
        ReleaseLibrary();
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);  // keeps the face's default map when it has none
    f->face = face;
    f->hasKerning = FT_HAS_KERNING(face);
    return f;
}

int alfont_set_font_size(ALFONT_FONT* f, int h)
{
    // A font found broken stays refused at every size.
    if (!f || h < 1 || h > kMaxSize || f->broken)
        return -1;
    if (f->sized && f->size == h)
        return 0;
    f->size = h;
    f->sized = true;

    // Scale so that printable ASCII's outlines span just under h rows, then shrink while the hinted,
    // rasterised glyphs still spill out of the line.
    long top, bottom;
    AsciiExtent(f->face, top, bottom);
    // A real face spans most of its em; the cap keeps a broken one from asking for vast bitmaps.
    double ppem = (h - 0.75) * f->face->units_per_EM / static_cast<double>(top - bottom);
    ppem = std::min(ppem, 4.0 * h);
    int above = 0, below = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const FT_F26Dot6 ppem64 = std::max<FT_F26Dot6>(64, static_cast<FT_F26Dot6>(ppem * 64.0));
        RasteriseAscii(f, ppem64, above, below);
        f->ppem64 = ppem64;
        if (f->broken)
            return -1;  // an outline no real font has: the font is not used
        if (above + below <= h || ppem64 == 64)
            break;
        ppem = ppem64 / 64.0 * h / (above + below) - 1.0 / 64.0;
    }
    f->baseline = above + std::max(0, h - above - below) / 2;

    if (f->hasKerning)
        TabulateKerning(f);
    return 0;
}

void alfont_destroy_font(ALFONT_FONT* f)
{
    if (!f)
        return;
    FT_Done_Face(f->face);
    delete f;
    ReleaseLibrary();
}

int alfont_text_height(ALFONT_FONT* f)
{
    if (!f)
        return 0;
    pktext::EnsureSized(f);
    return f->size;
}

unsigned long alfont_glyph_rasterisations(void) { return rasterisations; }

namespace pktext {

void EnsureSized(ALFONT_FONT* f)
{
    if (!f->sized)
        alfont_set_font_size(f, kDefaultSize);
}

const Glyph* GlyphFor(ALFONT_FONT* f, uint32_t cp)
{
    if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0))
        return nullptr;  // control characters draw as nothing
    if (cp < 128) {
        Glyph& g = f->ascii[cp];
        if (!g.ready)
            g = Rasterise(f, FT_Get_Char_Index(f->face, cp));
        return &g;
    }
    auto it = f->extra.find(cp);
    if (it != f->extra.end())
        return &it->second;
    if (f->extra.size() < kMaxExtraGlyphs)
        return &(f->extra[cp] = Rasterise(f, FT_Get_Char_Index(f->face, cp)));
    if (!f->missing.ready)
        f->missing = Rasterise(f, 0);
    return &f->missing;
}

int KerningBetween(const ALFONT_FONT* f, uint32_t left, uint32_t right)
{
    if (f->kerning.empty() || left < kFirstPrintable || left > kLastPrintable ||
        right < kFirstPrintable || right > kLastPrintable)
        return 0;
    const uint8_t row = f->kernRow[left - kFirstPrintable], column = f->kernCol[right - kFirstPrintable];
    if (row == kUnkerned || column == kUnkerned)
        return 0;
    return f->kerning[row * f->kernColumns + column];
}

uint32_t NextCodePoint(const unsigned char*& s)
{
    const unsigned char b = *s;
    int length = 0;
    uint32_t cp = 0, minimum = 0;
    if (b < 0x80) {
        ++s;
        return b;
    } else if ((b & 0xe0) == 0xc0) {
        length = 2, cp = b & 0x1f, minimum = 0x80;
    } else if ((b & 0xf0) == 0xe0) {
        length = 3, cp = b & 0x0f, minimum = 0x800;
    } else if ((b & 0xf8) == 0xf0) {
        length = 4, cp = b & 0x07, minimum = 0x10000;
    }
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xc0) != 0x80) {  // also stops at the terminating zero
            length = 0;
            break;
        }
        cp = (cp << 6) | (s[i] & 0x3f);
    }
    if (length == 0 || cp < minimum || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
        ++s;
        return b;  // not UTF-8: the byte is Latin-1
    }
    s += length;
    return cp;
}

}  // namespace pktext
