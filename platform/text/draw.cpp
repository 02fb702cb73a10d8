// Text drawing from the glyph cache onto Allegro bitmaps: direct row access for 32-bit memory bitmaps,
// getpixel/putpixel for any other target. Every write is clipped to the clip rectangle and the bitmap.
//
// A pixel in the target's mask colour (magenta) is "no background": the strip it belongs to is copied
// without its magenta pixels, so an anti-aliased edge blended toward magenta would reach the screen as a
// pink fringe. There the glyph is thresholded instead, as plain text is: the text colour where coverage
// is at least half, magenta left elsewhere. Only the text colour and the scene under the strip show, and
// the text keeps its weight (darkening the edge instead would draw a dark outline over the light sky).
#include <allegro.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text/internal.h"
#include "platform/text/ttftext.h"

namespace {

using pktext::Glyph;

constexpr size_t kFormatBufferBytes = 1024;

// Half-open rectangle [x0, x1) x [y0, y1) that may be written.
struct Rect {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

Rect WritableArea(BITMAP* bmp)
{
    Rect r{0, 0, bmp->w, bmp->h};
    if (bmp->clip) {
        r.x0 = std::max(r.x0, bmp->cl);
        r.y0 = std::max(r.y0, bmp->ct);
        r.x1 = std::min(r.x1, bmp->cr);
        r.y1 = std::min(r.y1, bmp->cb);
    }
    return r;
}

// d + (c - d) * a / 255 in each of the four bytes, rounded.
inline uint32_t Blend32(uint32_t d, uint32_t c, uint32_t a)
{
    const uint32_t na = 255 - a;
    uint32_t rb = (d & 0x00ff00ffu) * na + (c & 0x00ff00ffu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = ((d >> 8) & 0x00ff00ffu) * na + ((c >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// Blends colour c over n pixels with the given coverages; pixels equal to `mask` are thresholded at
// kPlainThreshold instead. With SSE2, four pixels at a time in 16-bit lanes, by the same arithmetic as
// Blend32, so both give identical pixels.
void BlendRow32(uint32_t* dst, const uint8_t* coverage, int n, uint32_t c, uint32_t mask)
{
    static_assert(pktext::kPlainThreshold == 128, "the SSE2 threshold reads the coverage's top bit");
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_set1_epi32(static_cast<int>(c));
    const __m128i colour16 = _mm_unpacklo_epi8(colour, zero);
    const __m128i maskColour = _mm_set1_epi32(static_cast<int>(mask));
    const __m128i k255 = _mm_set1_epi16(255), k128 = _mm_set1_epi16(128);
    auto mix = [&](__m128i d, __m128i a) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(k255, a)), _mm_mullo_epi16(colour16, a));
        t = _mm_add_epi16(t, k128);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        uint32_t a4;
        std::memcpy(&a4, coverage + i, 4);
        if (a4 == 0)
            continue;
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        if (a4 == 0xffffffffu) {
            _mm_storeu_si128(p, colour);
            continue;
        }
        __m128i a = _mm_cvtsi32_si128(static_cast<int>(a4));
        a = _mm_unpacklo_epi8(a, a);
        a = _mm_unpacklo_epi16(a, a);  // each pixel's coverage in its four bytes
        const __m128i d = _mm_loadu_si128(p);
        const __m128i lo = mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(a, zero));
        const __m128i hi = mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(a, zero));
        __m128i out = _mm_packus_epi16(lo, hi);
        const __m128i onMask = _mm_cmpeq_epi32(d, maskColour);
        if (_mm_movemask_epi8(onMask) != 0) {
            const __m128i ink = _mm_cmplt_epi8(a, zero);  // coverage >= 128, in all four bytes
            const __m128i thresholded = _mm_or_si128(_mm_and_si128(ink, colour), _mm_andnot_si128(ink, d));
            out = _mm_or_si128(_mm_and_si128(onMask, thresholded), _mm_andnot_si128(onMask, out));
        }
        _mm_storeu_si128(p, out);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t a = coverage[i];
        if (a == 255)
            dst[i] = c;
        else if (dst[i] == mask)
            dst[i] = a >= static_cast<uint32_t>(pktext::kPlainThreshold) ? c : mask;
        else if (a != 0)
            dst[i] = Blend32(dst[i], c, a);
    }
}

inline int BlendChannel(int d, int c, int a) { return (d * (255 - a) + c * a + 127) / 255; }

// The bitmap being written and how: `fast` for 32-bit memory bitmaps, whose rows are plain arrays.
struct Target {
    BITMAP* bmp;
    Rect area;
    bool fast;
    int depth;
    int mask;

    explicit Target(BITMAP* b)
        : bmp(b), area(WritableArea(b)), fast(is_memory_bitmap(b) && bitmap_color_depth(b) == 32),
          depth(bitmap_color_depth(b)), mask(bitmap_mask_color(b))
    {
    }

    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(bmp->line[y]); }

    // Columns x0 .. x1-1 of row y, already inside `area`.
    void Fill(int y, int x0, int x1, int colour) const
    {
        if (fast) {
            std::fill(Row(y) + x0, Row(y) + x1, static_cast<uint32_t>(colour));
        } else {
            for (int x = x0; x < x1; ++x)
                putpixel(bmp, x, y, colour);
        }
    }

    void BlendPixel(int x, int y, int colour, int a) const
    {
        const int d = getpixel(bmp, x, y);
        if (d == mask) {
            if (a >= pktext::kPlainThreshold)
                putpixel(bmp, x, y, colour);
            return;
        }
        const int r = BlendChannel(getr_depth(depth, d), getr_depth(depth, colour), a);
        const int g = BlendChannel(getg_depth(depth, d), getg_depth(depth, colour), a);
        const int b = BlendChannel(getb_depth(depth, d), getb_depth(depth, colour), a);
        putpixel(bmp, x, y, makecol_depth(depth, r, g, b));
    }
};

void FillBox(const Target& t, long long x0, long long y0, long long x1, long long y1, int colour)
{
    x0 = std::max<long long>(x0, t.area.x0), x1 = std::min<long long>(x1, t.area.x1);
    y0 = std::max<long long>(y0, t.area.y0), y1 = std::min<long long>(y1, t.area.y1);
    if (x0 >= x1)
        return;
    for (long long y = y0; y < y1; ++y)
        t.Fill(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), colour);
}

void DrawGlyph(const Target& t, const Glyph& g, long long gx, long long gy, int colour, bool aa)
{
    // The glyph's columns and rows inside the writable area, compared wide: gx and gy may lie far out.
    const long long wc0 = std::max<long long>(0, t.area.x0 - gx), wc1 = std::min<long long>(g.width, t.area.x1 - gx);
    const long long wr0 = std::max<long long>(0, t.area.y0 - gy), wr1 = std::min<long long>(g.height, t.area.y1 - gy);
    if (wc0 >= wc1 || wr0 >= wr1)
        return;
    const int c0 = static_cast<int>(wc0), c1 = static_cast<int>(wc1);
    const int r0 = static_cast<int>(wr0), r1 = static_cast<int>(wr1);
    const int x = static_cast<int>(gx), y = static_cast<int>(gy);  // in range once anything is visible

    if (!aa) {
        for (const pktext::Span& s : g.spans) {
            if (s.row < r0 || s.row >= r1)
                continue;
            const int x0 = std::max<int>(s.x0, c0), x1 = std::min<int>(s.x1, c1);
            if (x0 < x1)
                t.Fill(y + s.row, x + x0, x + x1, colour);
        }
        return;
    }

    for (int row = r0; row < r1; ++row) {
        const uint8_t* cov = &g.coverage[static_cast<size_t>(row) * g.width];
        if (t.fast) {
            BlendRow32(t.Row(y + row) + x + c0, cov + c0, c1 - c0, static_cast<uint32_t>(colour),
                       static_cast<uint32_t>(t.mask));
            continue;
        }
        for (int col = c0; col < c1; ++col) {
            const int a = cov[col];
            if (a == 255)
                putpixel(t.bmp, x + col, y + row, colour);
            else if (a != 0)
                t.BlendPixel(x + col, y + row, colour, a);
        }
    }
}

// Walks the line's glyphs with their pen positions (26.6 pixels); returns the final pen position.
template <typename Visit>
long long Layout(ALFONT_FONT* f, const char* s, Visit visit)
{
    long long pen = 0;
    uint32_t prev = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        const uint32_t cp = pktext::NextCodePoint(p);
        const Glyph* g = pktext::GlyphFor(f, cp);
        if (!g) {
            prev = 0;
            continue;
        }
        pen += pktext::KerningBetween(f, prev, cp);
        visit(*g, pen);
        pen += g->advance;
        prev = cp;
    }
    return pen;
}

long long LineLength(ALFONT_FONT* f, const char* s)
{
    const long long pen = Layout(f, s, [](const Glyph&, long long) {});
    return std::max(0LL, (pen + 32) >> 6);
}

// Where a line drawn at (x, y) goes: `box(x0, y0, x1, y1)` for its background's line box (only when it
// has one), then `glyph(g, gx, gy)` for each glyph with pixels, its top left corner at (gx, gy). Drawing
// and measuring both walk this, so the box a line reports is the one it writes.
template <typename Box, typename PlaceGlyph>
void PlaceLine(ALFONT_FONT* f, const char* s, long long x, long long y, bool background, bool centre, Box box,
               PlaceGlyph glyph)
{
    long long length = -1;
    if (centre) {
        length = LineLength(f, s);
        x -= length / 2;
    }
    if (background) {
        if (length < 0)
            length = LineLength(f, s);
        box(x, y, x + length, y + f->size);
    }
    const long long baseline = y + f->baseline;
    Layout(f, s, [&](const Glyph& g, long long pen) {
        if (g.width > 0)
            glyph(g, x + ((pen + 32) >> 6) + g.left, baseline - g.top);
    });
}

void DrawLine(BITMAP* bmp, ALFONT_FONT* f, const char* s, long long x, long long y, int colour,
              int background, bool aa, bool centre)
{
    if (!bmp || !f || !s)
        return;
    pktext::EnsureSized(f);
    const Target t(bmp);
    if (t.area.Empty())
        return;
    PlaceLine(
        f, s, x, y, background != -1, centre,
        [&](long long x0, long long y0, long long x1, long long y1) { FillBox(t, x0, y0, x1, y1, background); },
        [&](const Glyph& g, long long gx, long long gy) { DrawGlyph(t, g, gx, gy, colour, aa); });
}

void DrawFormatted(BITMAP* bmp, ALFONT_FONT* f, int x, int y, int colour, int background, bool aa,
                   bool centre, const char* fmt, va_list args)
{
    if (!bmp || !f || !fmt)
        return;
    char text[kFormatBufferBytes];
    if (std::vsnprintf(text, sizeof text, fmt, args) < 0)
        return;
    DrawLine(bmp, f, text, x, y, colour, background, aa, centre);
}

}  // namespace

void alfont_text_box(ALFONT_FONT* f, const char* s, int x, int y, int centre, int background, int* x0, int* y0,
                     int* x1, int* y1)
{
    long long bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    if (f && s) {
        pktext::EnsureSized(f);
        bool any = false;
        auto take = [&](long long l, long long t, long long r, long long b) {
            if (l >= r || t >= b)
                return;
            bx0 = any ? std::min(bx0, l) : l;
            by0 = any ? std::min(by0, t) : t;
            bx1 = any ? std::max(bx1, r) : r;
            by1 = any ? std::max(by1, b) : b;
            any = true;
        };
        PlaceLine(f, s, x, y, background != -1, centre != 0, take, [&](const Glyph& g, long long gx, long long gy) {
            take(gx, gy, gx + g.width, gy + g.height);
        });
    }
    // Kept inside int's range: a line placed far off reports a box as far off, never a wrapped one.
    auto narrow = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); };
    *x0 = narrow(bx0);
    *y0 = narrow(by0);
    *x1 = narrow(bx1);
    *y1 = narrow(by1);
}

int alfont_text_length(ALFONT_FONT* f, const char* s)
{
    if (!f || !s)
        return 0;
    pktext::EnsureSized(f);
    return static_cast<int>(std::min<long long>(LineLength(f, s), 0x7fffffff));
}

void alfont_textout_centre_aa(BITMAP* bmp, ALFONT_FONT* f, const char* s, int x, int y, int colour)
{
    DrawLine(bmp, f, s, x, y, colour, -1, true, true);
}

void alfont_textout_centre_ex(BITMAP* bmp, ALFONT_FONT* f, const char* s, int x, int y, int colour,
                              int background)
{
    DrawLine(bmp, f, s, x, y, colour, background, false, true);
}

void alfont_textprintf_ex(BITMAP* bmp, ALFONT_FONT* f, int x, int y, int colour, int background,
                          const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    DrawFormatted(bmp, f, x, y, colour, background, false, false, fmt, args);
    va_end(args);
}

void alfont_textprintf_centre_ex(BITMAP* bmp, ALFONT_FONT* f, int x, int y, int colour, int background,
                                 const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    DrawFormatted(bmp, f, x, y, colour, background, false, true, fmt, args);
    va_end(args);
}

void alfont_textprintf_centre_aa_ex(BITMAP* bmp, ALFONT_FONT* f, int x, int y, int colour,
                                    int background, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    DrawFormatted(bmp, f, x, y, colour, background, true, true, fmt, args);
    va_end(args);
}

void alfont_textprintf_aa_ex(BITMAP* bmp, ALFONT_FONT* f, int x, int y, int colour, int background,
                             const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    DrawFormatted(bmp, f, x, y, colour, background, true, false, fmt, args);
    va_end(args);
}
