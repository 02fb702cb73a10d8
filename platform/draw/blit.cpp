#include "platform/draw/blit.h"

#include <allegro/internal/aintern.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PK_BLIT_AVX2 1
#define PK_AVX2 __attribute__((target("avx2")))
#define PK_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))
#endif

// Allegro's 32-bit translucent blend of x over y at n = alpha + 1 works in unsigned long arithmetic: red
// and blue packed as a pair, (xrb - yrb) * n / 256 + y, where the whole of y is added back, then green
// on its own; the top byte comes out 0. Followed through, blue and green are y + floor((x - y) * n / 256)
// (rounded towards minus infinity), and red is y + floor((y's green + (x - y) * n) / 256): the green
// byte added back lands under red and can carry into it. In 16-bit lanes, four pixels at a time:
// (x - y) * 128 is at most 32640 in size and 2n at most 512, so the high half of their product is
// floor((x - y) * n / 256), and red's carry is whether green plus the low byte of (x - y) * n reaches
// 256. Darkening is the same blend with x = 0. Machines with AVX2 take eight pixels at a time for the
// masked copies, the blend and the darkening, the same steps in lanes twice as wide.

namespace {

bool Fast(BITMAP* b) { return b && is_memory_bitmap(b) && bitmap_color_depth(b) == 32; }

// The target's clip rectangle, or all of it when clipping is off.
void ClipRect(BITMAP* b, int& x0, int& y0, int& x1, int& y1)
{
    x0 = 0;
    y0 = 0;
    x1 = b->w;
    y1 = b->h;
    if (b->clip) {
        x0 = std::max(b->cl, 0);
        y0 = std::max(b->ct, 0);
        x1 = std::min(b->cr, b->w);
        y1 = std::min(b->cb, b->h);
    }
}

uint32_t* Row(BITMAP* b, int y) { return reinterpret_cast<uint32_t*>(b->line[y]); }

// n pixels of one colour, four at a time (so an instrumented build checks a store per four pixels).
void FillRow(uint32_t* d, int n, uint32_t colour)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), c);
#endif
    for (; i < n; ++i)
        d[i] = colour;
}

// The library's own arithmetic, for the pixels left over after the four-pixel steps.
inline uint32_t BlendPixel(uint64_t x, uint64_t y, uint64_t n)
{
    const uint64_t rb = ((x & 0xFF00FF) - (y & 0xFF00FF)) * n / 256 + y;
    const uint64_t g = ((x & 0xFF00) - (y & 0xFF00)) * n / 256 + (y & 0xFF00);
    return static_cast<uint32_t>((rb & 0xFF00FF) | (g & 0xFF00));
}

#ifdef __SSE2__
// Four pixels of x blended over four of y; the top bytes are left for the caller to clear.
struct BlendLanes {
    explicit BlendLanes(int n)
        : n1(_mm_set1_epi16(static_cast<short>(n))), n2(_mm_set1_epi16(static_cast<short>(2 * n)))
    {
    }
    __m128i Half(__m128i x, __m128i y) const
    {
        const __m128i d = _mm_sub_epi16(x, y);
        const __m128i whole = _mm_mulhi_epi16(_mm_slli_epi16(d, 7), n2);
        const __m128i low = _mm_and_si128(_mm_mullo_epi16(d, n1), byte);
        // Each pixel's green moved up into its red lane, plus that low byte; 256 or more carries.
        const __m128i carry = _mm_and_si128(_mm_srli_epi16(_mm_add_epi16(_mm_slli_epi64(y, 16), low), 8), red);
        return _mm_add_epi16(_mm_add_epi16(y, whole), carry);
    }
    __m128i operator()(__m128i x, __m128i y) const
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = Half(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
        const __m128i hi = Half(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
        return _mm_packus_epi16(lo, hi);
    }
    const __m128i n1, n2;
    const __m128i byte = _mm_set1_epi16(0xFF);
    const __m128i red = _mm_set_epi16(0, 1, 0, 0, 0, 1, 0, 0);
};
#endif

void MaskedRow(const uint32_t* s, uint32_t* d, int n)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i mask = _mm_set1_epi32(MASK_COLOR_32);
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i m = _mm_cmpeq_epi32(sv, mask);
        const int bits = _mm_movemask_epi8(m);
        if (bits == 0xFFFF)
            continue;  // all mask: nothing to copy
        __m128i* dp = reinterpret_cast<__m128i*>(d + i);
        if (bits == 0) {
            _mm_storeu_si128(dp, sv);
            continue;
        }
        const __m128i dv = _mm_loadu_si128(dp);
        _mm_storeu_si128(dp, _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, sv)));
    }
#endif
    for (; i < n; ++i)
        if (s[i] != MASK_COLOR_32)
            d[i] = s[i];
}

// n pixels of s, with `colour` where s has the mask colour: every pixel written, none of d read.
void MaskedOverRow(const uint32_t* s, uint32_t* d, int n, uint32_t colour)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i mask = _mm_set1_epi32(MASK_COLOR_32), c = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i m = _mm_cmpeq_epi32(sv, mask);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(m, c), _mm_andnot_si128(m, sv)));
    }
#endif
    for (; i < n; ++i)
        d[i] = s[i] == MASK_COLOR_32 ? colour : s[i];
}

// n pixels of f, where f has the mask colour b's, where both have it `colour`: none of d read, and b
// read only where f has a mask pixel among four.
void LayeredRow(const uint32_t* f, const uint32_t* b, uint32_t* d, int n, uint32_t colour)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i mask = _mm_set1_epi32(MASK_COLOR_32), c = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= n; i += 4) {
        const __m128i fv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + i));
        const __m128i mf = _mm_cmpeq_epi32(fv, mask);
        __m128i* dp = reinterpret_cast<__m128i*>(d + i);
        if (_mm_movemask_epi8(mf) == 0) {
            _mm_storeu_si128(dp, fv);
            continue;
        }
        const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i mb = _mm_cmpeq_epi32(bv, mask);
        const __m128i under = _mm_or_si128(_mm_and_si128(mb, c), _mm_andnot_si128(mb, bv));
        _mm_storeu_si128(dp, _mm_or_si128(_mm_and_si128(mf, under), _mm_andnot_si128(mf, fv)));
    }
#endif
    for (; i < n; ++i)
        d[i] = f[i] != MASK_COLOR_32 ? f[i] : b[i] != MASK_COLOR_32 ? b[i] : colour;
}

void BlendRow(const uint32_t* s, uint32_t* d, int w, int n)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i mask = _mm_set1_epi32(MASK_COLOR_32), rgb = _mm_set1_epi32(0x00FFFFFF);
    const BlendLanes blend(n);
    for (; i + 4 <= w; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i m = _mm_cmpeq_epi32(sv, mask);
        if (_mm_movemask_epi8(m) == 0xFFFF)
            continue;
        __m128i* dp = reinterpret_cast<__m128i*>(d + i);
        const __m128i dv = _mm_loadu_si128(dp);
        const __m128i blended = _mm_and_si128(blend(sv, dv), rgb);
        _mm_storeu_si128(dp, _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, blended)));
    }
    if (i + 2 <= w) {  // two more, in the low half (a gore particle's row)
        const __m128i sv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
        __m128i* dp = reinterpret_cast<__m128i*>(d + i);
        const __m128i dv = _mm_loadl_epi64(dp);
        const __m128i m = _mm_cmpeq_epi32(sv, mask);
        const __m128i blended = _mm_and_si128(blend(sv, dv), rgb);
        _mm_storel_epi64(dp, _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, blended)));
        i += 2;
    }
#endif
    for (; i < w; ++i)
        if (s[i] != MASK_COLOR_32)
            d[i] = BlendPixel(s[i], d[i], n);
}

// The blend with x = 0 comes to floor(y * (256 - n) / 256) for blue and green and to
// floor((y's red * (256 - n) + y's green) / 256) for red: products that fit 16-bit lanes, taken on blue
// and red, then on green, each in place. Reads s and writes d, which may be the same row.
void DarkenRow(const uint32_t* s, uint32_t* d, int w, int n)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i k = _mm_set1_epi16(static_cast<short>(256 - n));
    const __m128i blueRed = _mm_set1_epi32(0x00FF00FF), green = _mm_set1_epi32(0x0000FF00);
    for (; i + 4 <= w; i += 4) {
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i even = _mm_and_si128(y, blueRed);  // blue, red
        const __m128i odd = _mm_srli_epi16(y, 8);         // green, top byte
        const __m128i br = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(even, k), _mm_slli_epi32(odd, 16)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(br, _mm_and_si128(_mm_mullo_epi16(odd, k), green)));
    }
#endif
    for (; i < w; ++i)
        d[i] = BlendPixel(0, s[i], n);
}

#ifdef PK_BLIT_AVX2
PK_AVX2 void MaskedRowAvx2(const uint32_t* s, uint32_t* d, int n)
{
    int i = 0;
    const __m256i mask = _mm256_set1_epi32(MASK_COLOR_32);
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i m = _mm256_cmpeq_epi32(sv, mask);
        const int bits = _mm256_movemask_epi8(m);
        if (bits == -1)
            continue;
        __m256i* dp = reinterpret_cast<__m256i*>(d + i);
        if (bits == 0) {
            _mm256_storeu_si256(dp, sv);
            continue;
        }
        _mm256_storeu_si256(dp, _mm256_blendv_epi8(sv, _mm256_loadu_si256(dp), m));
    }
    MaskedRow(s + i, d + i, n - i);
}

PK_AVX2 void MaskedOverRowAvx2(const uint32_t* s, uint32_t* d, int n, uint32_t colour)
{
    int i = 0;
    const __m256i mask = _mm256_set1_epi32(MASK_COLOR_32), c = _mm256_set1_epi32(static_cast<int>(colour));
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_blendv_epi8(sv, c, _mm256_cmpeq_epi32(sv, mask)));
    }
    MaskedOverRow(s + i, d + i, n - i, colour);
}

// Eight pixels a store: a fill is bound by its stores while the rows stay in the cache (a screen in
// 19 us against 29 us four at a time on the development machine).
PK_AVX2 void FillRowAvx2(uint32_t* d, int n, uint32_t colour)
{
    int i = 0;
    const __m256i c = _mm256_set1_epi32(static_cast<int>(colour));
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), c);
    FillRow(d + i, n - i, colour);
}

PK_AVX2 void LayeredRowAvx2(const uint32_t* f, const uint32_t* b, uint32_t* d, int n, uint32_t colour)
{
    int i = 0;
    const __m256i mask = _mm256_set1_epi32(MASK_COLOR_32), c = _mm256_set1_epi32(static_cast<int>(colour));
    for (; i + 8 <= n; i += 8) {
        const __m256i fv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + i));
        const __m256i mf = _mm256_cmpeq_epi32(fv, mask);
        __m256i* dp = reinterpret_cast<__m256i*>(d + i);
        if (_mm256_movemask_epi8(mf) == 0) {
            _mm256_storeu_si256(dp, fv);
            continue;
        }
        const __m256i bv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i under = _mm256_blendv_epi8(bv, c, _mm256_cmpeq_epi32(bv, mask));
        _mm256_storeu_si256(dp, _mm256_blendv_epi8(fv, under, mf));
    }
    LayeredRow(f + i, b + i, d + i, n - i, colour);
}

PK_AVX2 void DarkenRowAvx2(const uint32_t* s, uint32_t* d, int w, int n)
{
    int i = 0;
    const __m256i k = _mm256_set1_epi16(static_cast<short>(256 - n));
    const __m256i blueRed = _mm256_set1_epi32(0x00FF00FF), green = _mm256_set1_epi32(0x0000FF00);
    for (; i + 8 <= w; i += 8) {
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i even = _mm256_and_si256(y, blueRed);
        const __m256i odd = _mm256_srli_epi16(y, 8);
        const __m256i br =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(even, k), _mm256_slli_epi32(odd, 16)), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_or_si256(br, _mm256_and_si256(_mm256_mullo_epi16(odd, k), green)));
    }
    DarkenRow(s + i, d + i, w - i, n);
}

// DarkenRowAvx2 sixteen pixels at a time, where the machine has AVX-512 (F and BW): 22 us a screen
// against 31 to 35 us eight at a time on the development machine. GCC 12 warns falsely inside its own
// AVX-512 shift intrinsics.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
PK_AVX512 void DarkenRowAvx512(const uint32_t* s, uint32_t* d, int w, int n)
{
    int i = 0;
    const __m512i k = _mm512_set1_epi16(static_cast<short>(256 - n));
    const __m512i blueRed = _mm512_set1_epi32(0x00FF00FF), green = _mm512_set1_epi32(0x0000FF00);
    for (; i + 16 <= w; i += 16) {
        const __m512i y = _mm512_loadu_si512(s + i);
        const __m512i even = _mm512_and_si512(y, blueRed);
        const __m512i odd = _mm512_srli_epi16(y, 8);
        const __m512i br =
            _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(even, k), _mm512_slli_epi32(odd, 16)), 8);
        _mm512_storeu_si512(d + i, _mm512_or_si512(br, _mm512_and_si512(_mm512_mullo_epi16(odd, k), green)));
    }
    DarkenRowAvx2(s + i, d + i, w - i, n);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

PK_AVX2 inline __m256i BlendHalfAvx2(__m256i x, __m256i y, __m256i n1, __m256i n2)
{
    const __m256i d = _mm256_sub_epi16(x, y);
    const __m256i whole = _mm256_mulhi_epi16(_mm256_slli_epi16(d, 7), n2);
    const __m256i low = _mm256_and_si256(_mm256_mullo_epi16(d, n1), _mm256_set1_epi16(0xFF));
    const __m256i red = _mm256_set_epi16(0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0);
    const __m256i carry =
        _mm256_and_si256(_mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi64(y, 16), low), 8), red);
    return _mm256_add_epi16(_mm256_add_epi16(y, whole), carry);
}

PK_AVX2 void BlendRowAvx2(const uint32_t* s, uint32_t* d, int w, int n)
{
    int i = 0;
    const __m256i mask = _mm256_set1_epi32(MASK_COLOR_32), rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i n1 = _mm256_set1_epi16(static_cast<short>(n)), n2 = _mm256_set1_epi16(static_cast<short>(2 * n));
    for (; i + 8 <= w; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i m = _mm256_cmpeq_epi32(sv, mask);
        if (_mm256_movemask_epi8(m) == -1)
            continue;
        __m256i* dp = reinterpret_cast<__m256i*>(d + i);
        const __m256i dv = _mm256_loadu_si256(dp);
        // Unpacking and packing both work within 128-bit halves, so the pixels keep their order.
        const __m256i lo = BlendHalfAvx2(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero), n1, n2);
        const __m256i hi = BlendHalfAvx2(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero), n1, n2);
        const __m256i blended = _mm256_and_si256(_mm256_packus_epi16(lo, hi), rgb);
        _mm256_storeu_si256(dp, _mm256_blendv_epi8(blended, dv, m));
    }
    BlendRow(s + i, d + i, w - i, n);
}

#endif

// One scanline of a turned sprite, from screen x left to right (16.16, whole) with the source point
// starting at (u, v) and stepping by (du, dv) per pixel, as Allegro's own 32-bit scanline does; four
// source pixels are fetched one by one, then written in one step, mask pixels left out. The sums are
// taken in unsigned arithmetic, wrapping as the library's do.
void RotatedScanline(BITMAP* bmp, BITMAP* spr, fixed left, int y, fixed right, fixed u, fixed v, fixed du,
                     fixed dv)
{
    uint32_t* d = Row(bmp, y);
    unsigned char* const* lines = spr->line;
    uint32_t uu = static_cast<uint32_t>(u), vv = static_cast<uint32_t>(v);
    const uint32_t su = static_cast<uint32_t>(du), sv = static_cast<uint32_t>(dv);
    auto fetch = [&] {
        const uint32_t c = reinterpret_cast<const uint32_t*>(lines[static_cast<int32_t>(vv) >> 16])
            [static_cast<int32_t>(uu) >> 16];
        uu += su;
        vv += sv;
        return c;
    };
    int x = left >> 16;
    const int last = right >> 16;
#ifdef __SSE2__
    const __m128i mask = _mm_set1_epi32(MASK_COLOR_32);
    for (; x + 3 <= last; x += 4) {
        const uint32_t c0 = fetch(), c1 = fetch(), c2 = fetch(), c3 = fetch();
        const __m128i s = _mm_set_epi32(static_cast<int>(c3), static_cast<int>(c2), static_cast<int>(c1),
                                        static_cast<int>(c0));
        const __m128i m = _mm_cmpeq_epi32(s, mask);
        const int bits = _mm_movemask_epi8(m);
        if (bits == 0xFFFF)
            continue;
        __m128i* dp = reinterpret_cast<__m128i*>(d + x);
        if (bits == 0) {
            _mm_storeu_si128(dp, s);
            continue;
        }
        _mm_storeu_si128(dp, _mm_or_si128(_mm_and_si128(m, _mm_loadu_si128(dp)), _mm_andnot_si128(m, s)));
    }
#endif
    for (; x <= last; ++x) {
        const uint32_t c = fetch();
        if (c != MASK_COLOR_32)
            d[x] = c;
    }
}

#ifdef PK_BLIT_AVX2
// RotatedScanline eight pixels at a time, for a sprite whose rows lie evenly spaced from its first
// (every memory bitmap the game makes): the eight source points are the same sums, taken in lanes,
// and fetched in one gather at row * pitch + column. The pixels left over go one by one as above.
PK_AVX2 void RotatedScanlineAvx2(BITMAP* bmp, BITMAP* spr, fixed left, int y, fixed right, fixed u, fixed v,
                                 fixed du, fixed dv)
{
    uint32_t* d = Row(bmp, y);
    const int* base = reinterpret_cast<const int*>(spr->line[0]);
    const int pitch = spr->h > 1 ? static_cast<int>((spr->line[1] - spr->line[0]) / 4) : 0;
    uint32_t uu = static_cast<uint32_t>(u), vv = static_cast<uint32_t>(v);
    const uint32_t su = static_cast<uint32_t>(du), sv = static_cast<uint32_t>(dv);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i su8 = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(su)));
    const __m256i sv8 = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(sv)));
    const __m256i pitchv = _mm256_set1_epi32(pitch), mask = _mm256_set1_epi32(MASK_COLOR_32);
    int x = left >> 16;
    const int last = right >> 16;
    for (; x + 7 <= last; x += 8) {
        const __m256i uv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(uu)), su8);
        const __m256i vv8 = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(vv)), sv8);
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vv8, 16), pitchv),
                                            _mm256_srai_epi32(uv, 16));
        const __m256i c = _mm256_i32gather_epi32(base, at, 4);
        uu += 8 * su;
        vv += 8 * sv;
        const __m256i m = _mm256_cmpeq_epi32(c, mask);
        const int bits = _mm256_movemask_epi8(m);
        if (bits == -1)
            continue;
        __m256i* dp = reinterpret_cast<__m256i*>(d + x);
        _mm256_storeu_si256(dp, bits == 0 ? c : _mm256_blendv_epi8(c, _mm256_loadu_si256(dp), m));
    }
    if (x <= last)
        RotatedScanline(bmp, spr, x << 16, y, right, static_cast<fixed>(uu), static_cast<fixed>(vv), du, dv);
}
#endif

#ifdef PK_BLIT_AVX2
// RotatedScanlineAvx2 sixteen pixels at a time with AVX-512, the last few in one masked step: the lanes
// hold the source points and move on by sixteen steps, the gather fetches only the lanes in use, and
// the store leaves out the mask pixels. Gathers are the cost here; sixteen lanes wait on fewer of them.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12: its own _mm512_undefined_epi32 in srai
#endif
PK_AVX512 void RotatedScanlineAvx512(BITMAP* bmp, BITMAP* spr, fixed left, int y, fixed right, fixed u, fixed v,
                                     fixed du, fixed dv)
{
    uint32_t* d = Row(bmp, y);
    const int* base = reinterpret_cast<const int*>(spr->line[0]);
    const int pitch = spr->h > 1 ? static_cast<int>((spr->line[1] - spr->line[0]) / 4) : 0;
    const uint32_t su = static_cast<uint32_t>(du), sv = static_cast<uint32_t>(dv);
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i uu = _mm512_add_epi32(_mm512_set1_epi32(u), _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(su))));
    __m512i vv = _mm512_add_epi32(_mm512_set1_epi32(v), _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(sv))));
    const __m512i stepU = _mm512_set1_epi32(static_cast<int>(16 * su)), stepV = _mm512_set1_epi32(static_cast<int>(16 * sv));
    const __m512i pitchv = _mm512_set1_epi32(pitch), mask = _mm512_set1_epi32(MASK_COLOR_32);
    int x = left >> 16;
    const int last = right >> 16;
    for (; x <= last; x += 16) {
        const int n = std::min(16, last - x + 1);
        const __mmask16 used = static_cast<__mmask16>(n == 16 ? 0xFFFF : (1u << n) - 1);
        const __m512i at = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srai_epi32(vv, 16), pitchv), _mm512_srai_epi32(uu, 16));
        const __m512i c = _mm512_mask_i32gather_epi32(mask, used, at, base, 4);
        _mm512_mask_storeu_epi32(d + x, _mm512_mask_cmpneq_epi32_mask(used, c, mask), c);
        uu = _mm512_add_epi32(uu, stepU);
        vv = _mm512_add_epi32(vv, stepV);
    }
}
#pragma GCC diagnostic pop
#endif

// Whether every row of b follows the one before at the same distance, a whole number of pixels.
bool EvenRows(BITMAP* b)
{
    if (b->h < 2)
        return true;
    const std::ptrdiff_t pitch = b->line[1] - b->line[0];
    if (pitch <= 0 || pitch % 4 != 0)
        return false;
    for (int y = 2; y < b->h; ++y)
        if (b->line[y] - b->line[y - 1] != pitch)
            return false;
    return true;
}

struct RowKernels {
    void (*masked)(const uint32_t* s, uint32_t* d, int w);
    void (*blend)(const uint32_t* s, uint32_t* d, int w, int n);
    void (*darken)(const uint32_t* s, uint32_t* d, int w, int n);
    void (*over)(const uint32_t* s, uint32_t* d, int w, uint32_t colour);
    void (*layered)(const uint32_t* f, const uint32_t* b, uint32_t* d, int w, uint32_t colour);
    void (*fill)(uint32_t* d, int w, uint32_t colour);
    // A turned sprite's scanline, for sprites with even rows (EvenRows).
    void (*rotated)(BITMAP* bmp, BITMAP* spr, fixed left, int y, fixed right, fixed u, fixed v, fixed du,
                    fixed dv);
};
const RowKernels baseline{MaskedRow, BlendRow, DarkenRow, MaskedOverRow, LayeredRow, FillRow, RotatedScanline};
#ifdef PK_BLIT_AVX2
// Darkening eight pixels at a time halves its instructions: 41 us a screen against 65 us four at a
// time on the development machine, where it is bound by them rather than by memory.
const RowKernels avx2{MaskedRowAvx2, BlendRowAvx2, DarkenRowAvx2, MaskedOverRowAvx2, LayeredRowAvx2, FillRowAvx2,
                      RotatedScanlineAvx2};
// With AVX-512 (F and BW) the turned sprites and the darkening change, sixteen pixels at a time: the
// other rows are bound by memory, not by lanes.
const RowKernels avx512{MaskedRowAvx2, BlendRowAvx2, DarkenRowAvx512, MaskedOverRowAvx2, LayeredRowAvx2, FillRowAvx2,
                        RotatedScanlineAvx512};
bool HasAvx2()
{
    __builtin_cpu_init();  // asked during static initialisation, perhaps before the library's own
    return __builtin_cpu_supports("avx2");
}
bool HasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}
#else
const RowKernels& avx2 = baseline;
const RowKernels& avx512 = baseline;
bool HasAvx2() { return false; }
bool HasAvx512() { return false; }
#endif
const RowKernels* kernels = HasAvx512() ? &avx512 : HasAvx2() ? &avx2 : &baseline;

}  // namespace

bool UseBlitPath(BlitPath path)
{
    if ((path == BlitPath::Avx2 && !HasAvx2()) || (path == BlitPath::Avx512 && !HasAvx512()))
        return false;
    kernels = path == BlitPath::Avx512 ? &avx512 : path == BlitPath::Avx2 ? &avx2 : &baseline;
    return true;
}

namespace {
// The source rectangle cut to the source, then the target's to its clip rectangle, as masked_blit
// cuts them; false when nothing is left.
bool CutRect(BITMAP* src, BITMAP* dst, int& sx, int& sy, int& dx, int& dy, int& w, int& h)
{
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    w = std::min(w, src->w - sx);
    h = std::min(h, src->h - sy);
    int x0, y0, x1, y1;
    ClipRect(dst, x0, y0, x1, y1);
    if (dx < x0) {
        w -= x0 - dx;
        sx += x0 - dx;
        dx = x0;
    }
    if (dy < y0) {
        h -= y0 - dy;
        sy += y0 - dy;
        dy = y0;
    }
    w = std::min(w, x1 - dx);
    h = std::min(h, y1 - dy);
    return w > 0 && h > 0;
}
}  // namespace

void MaskedBlit(BITMAP* src, BITMAP* dst, int sx, int sy, int dx, int dy, int w, int h)
{
    if (!src || !dst)
        return;
    if (!Fast(dst) || !Fast(src)) {
        masked_blit(src, dst, sx, sy, dx, dy, w, h);
        return;
    }
    if (!CutRect(src, dst, sx, sy, dx, dy, w, h))
        return;
    for (int row = 0; row < h; ++row)
        kernels->masked(Row(src, sy + row) + sx, Row(dst, dy + row) + dx, w);
}

namespace {
// For bitmaps the fast rows do not take: rows y0 to y1 - 1 of the w-wide picture column stands for,
// each made in column's own format and given to Allegro's blit at x, which converts and clips them.
void SlowUniformRows(BITMAP* column, BITMAP* dst, int x, int y0, int y1, int w)
{
    BITMAP* row = w > 0 ? create_bitmap_ex(bitmap_color_depth(column), w, 1) : nullptr;
    if (!row)
        return;
    for (int y = y0; y < y1; ++y) {
        clear_to_color(row, getpixel(column, 0, y));
        blit(row, dst, 0, 0, x, y, w, 1);
    }
    destroy_bitmap(row);
}
}  // namespace

void MaskedBlitOverUniformRows(BITMAP* src, BITMAP* rows, BITMAP* dst, int sx, int sy, int dx, int dy, int w,
                               int h)
{
    if (!src || !rows || !dst)
        return;
    if (!CutRect(src, dst, sx, sy, dx, dy, w, h))
        return;
    if (!Fast(src) || !Fast(rows) || !Fast(dst) || dy + h > rows->h) {
        SlowUniformRows(rows, dst, dx, dy, std::min(dy + h, rows->h), w);
        MaskedBlit(src, dst, sx, sy, dx, dy, w, h);
        return;
    }
    for (int row = 0; row < h; ++row)
        kernels->over(Row(src, sy + row) + sx, Row(dst, dy + row) + dx, w, Row(rows, dy + row)[0]);
}

namespace {
// One repeated layer of a row: its picture's row for dst row y (nullptr where it does not reach) and
// the picture's column at dst column x.
struct RepeatedRow {
    const uint32_t* row;
    int width, col;
    RepeatedRow(BITMAP* b, int layerX, int layerY, int y, int x)
        : row(y - layerY >= 0 && y - layerY < b->h ? Row(b, y - layerY) : nullptr), width(b->w),
          col(static_cast<int>(((static_cast<long long>(x) + layerX) % width + width) % width))
    {
    }
    void Step(int n) { col = col + n == width ? 0 : col + n; }
};

// The fallback: the sky's rows, then each layer's copies side by side over those rows, back first.
void SlowRepeatedLayers(BITMAP* front, int frontX, int frontY, BITMAP* back, int backX, int backY, BITMAP* column,
                        BITMAP* dst, int top, int bottom)
{
    BlitUniformRows(column, dst, top, bottom);
    for (auto [layer, lx, ly] : {std::tuple{back, backX, backY}, std::tuple{front, frontX, frontY}}) {
        const int r0 = std::max(top, ly), r1 = static_cast<int>(std::min<long long>(bottom, 1LL * ly + layer->h));
        if (r0 >= r1)
            continue;
        const int w = layer->w;
        for (long long x = -((lx % w + w) % w); x < dst->w; x += w)
            MaskedBlit(layer, dst, 0, r0 - ly, static_cast<int>(x), r0, w, r1 - r0);
    }
}
}  // namespace

void RepeatedLayersOverUniformRows(BITMAP* front, int frontX, int frontY, BITMAP* back, int backX, int backY,
                                   BITMAP* column, BITMAP* dst, int top, int bottom)
{
    if (!front || !back || !column || !dst || front->w <= 0 || back->w <= 0)
        return;
    top = std::max(top, 0);
    bottom = std::min(bottom, column->h);
    if (top >= bottom)
        return;
    if (!Fast(front) || !Fast(back) || !Fast(column) || !Fast(dst)) {
        SlowRepeatedLayers(front, frontX, frontY, back, backX, backY, column, dst, top, bottom);
        return;
    }
    int x0, y0, x1, y1;
    ClipRect(dst, x0, y0, x1, y1);
    y0 = std::max(y0, top);
    y1 = std::min(y1, bottom);
    if (x0 >= x1)
        return;
    for (int y = y0; y < y1; ++y) {
        uint32_t* d = Row(dst, y);
        const uint32_t colour = Row(column, y)[0];
        RepeatedRow f(front, frontX, frontY, y, x0), b(back, backX, backY, y, x0);
        if (!f.row && !b.row) {
            kernels->fill(d + x0, x1 - x0, colour);
            continue;
        }
        for (int x = x0; x < x1;) {
            int n = x1 - x;
            if (f.row)
                n = std::min(n, f.width - f.col);
            if (b.row)
                n = std::min(n, b.width - b.col);
            if (f.row && b.row)
                kernels->layered(f.row + f.col, b.row + b.col, d + x, n, colour);
            else
                kernels->over((f.row ? f.row + f.col : b.row + b.col), d + x, n, colour);
            f.Step(n);
            b.Step(n);
            x += n;
        }
    }
}

void TransSprite(BITMAP* dst, BITMAP* src, int x, int y, int alpha)
{
    if (!dst || !src || alpha <= 0)
        return;
    if (alpha > 255)
        alpha = 255;
    if (!Fast(dst) || !Fast(src)) {
        set_trans_blender(255, 255, 255, alpha);
        draw_trans_sprite(dst, src, x, y);
        return;
    }
    int x0, y0, x1, y1;
    ClipRect(dst, x0, y0, x1, y1);
    const int left = std::max(x, x0), top = std::max(y, y0);
    const int right = std::min(x + src->w, x1), bottom = std::min(y + src->h, y1);
    if (left >= right)
        return;
    // Narrower than a vector step (the gore's particles): straight to the pixel loop.
    const auto blend = right - left < 8 ? BlendRow : kernels->blend;
    for (int row = top; row < bottom; ++row)
        blend(Row(src, row - y) + (left - x), Row(dst, row) + left, right - left, alpha + 1);
}

void TransSprites(BITMAP* dst, BITMAP* src, const int* xs, const int* ys, int count, int alpha)
{
    if (!dst || !src || alpha <= 0 || count <= 0)
        return;
    if (alpha > 255)
        alpha = 255;
    if (!Fast(dst) || !Fast(src)) {
        for (int i = 0; i < count; ++i)
            TransSprite(dst, src, xs[i], ys[i], alpha);
        return;
    }
    int x0, y0, x1, y1;
    ClipRect(dst, x0, y0, x1, y1);
    const auto blend = src->w < 8 ? BlendRow : kernels->blend;
#ifdef __SSE2__
    const __m128i mask = _mm_set1_epi32(MASK_COLOR_32), rgb = _mm_set1_epi32(0x00FFFFFF);
    const BlendLanes lanes(alpha + 1);
#endif
    for (int i = 0; i < count; ++i) {
        const int x = xs[i], y = ys[i];
        const int left = std::max(x, x0), top = std::max(y, y0);
        const int right = std::min(x + src->w, x1), bottom = std::min(y + src->h, y1);
        if (left >= right)
            continue;
#ifdef __SSE2__
        if (right - left == 2 && bottom - top == 2) {  // a whole particle: both rows in one blend
            uint32_t* d0 = Row(dst, top) + left;
            uint32_t* d1 = Row(dst, top + 1) + left;
            const __m128i sv =
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Row(src, top - y) + (left - x))),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Row(src, top + 1 - y) + (left - x))));
            const __m128i dv = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d0)),
                                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d1)));
            const __m128i m = _mm_cmpeq_epi32(sv, mask);
            const __m128i out = _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, _mm_and_si128(lanes(sv, dv), rgb)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d0), out);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d1), _mm_srli_si128(out, 8));
            continue;
        }
#endif
        for (int row = top; row < bottom; ++row) {
            const uint32_t* s = Row(src, row - y) + (left - x);
            uint32_t* d = Row(dst, row) + left;
#ifdef __SSE2__
            if (right - left == 2) {  // a particle's row, whole: as BlendRow's two-pixel step
                const __m128i sv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
                const __m128i dv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d));
                const __m128i m = _mm_cmpeq_epi32(sv, mask);
                const __m128i blended = _mm_and_si128(lanes(sv, dv), rgb);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d),
                                 _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, blended)));
                continue;
            }
#endif
            blend(s, d, right - left, alpha + 1);
        }
    }
}

void DarkenBitmap(BITMAP* dst, int alpha)
{
    if (!dst || alpha <= 0)
        return;
    if (alpha > 255)
        alpha = 255;
    if (!Fast(dst)) {
        BITMAP* black = create_bitmap_ex(bitmap_color_depth(dst), dst->w, dst->h);
        if (!black)
            return;
        clear_to_color(black, makecol_depth(bitmap_color_depth(dst), 0, 0, 0));
        set_trans_blender(255, 255, 255, alpha);
        draw_trans_sprite(dst, black, 0, 0);
        destroy_bitmap(black);
        return;
    }
    int x0, y0, x1, y1;
    ClipRect(dst, x0, y0, x1, y1);
    if (x0 >= x1)
        return;
    for (int row = y0; row < y1; ++row)
        kernels->darken(Row(dst, row) + x0, Row(dst, row) + x0, x1 - x0, alpha + 1);
}

// The corners and the walk down the parallelogram's edges are Allegro's own, so every scanline starts,
// ends and samples the sprite where the library's would; only the pixels are put down here.
void RotatedSprite(BITMAP* dst, BITMAP* src, fixed x, fixed y, fixed cx, fixed cy, fixed angle)
{
    if (!dst || !src)
        return;
    if (!Fast(dst) || !Fast(src)) {
        dst->vtable->pivot_scaled_sprite_flip(dst, src, x, y, cx, cy, angle, itofix(1), FALSE);
        return;
    }
    fixed xs[4], ys[4];
    _rotate_scale_flip_coordinates(src->w << 16, src->h << 16, x, y, cx, cy, angle, itofix(1), itofix(1),
                                   FALSE, FALSE, xs, ys);
    _parallelogram_map(dst, src, xs, ys, EvenRows(src) ? kernels->rotated : RotatedScanline, FALSE);
}

void RotatedSpriteBox(BITMAP* src, fixed x, fixed y, fixed cx, fixed cy, fixed angle, int* x0, int* y0, int* x1,
                      int* y1)
{
    *x0 = *y0 = *x1 = *y1 = 0;
    if (!src)
        return;
    fixed xs[4], ys[4];
    _rotate_scale_flip_coordinates(src->w << 16, src->h << 16, x, y, cx, cy, angle, itofix(1), itofix(1),
                                   FALSE, FALSE, xs, ys);
    // Shifted as the corners are (arithmetic, rounding down), then a pixel more on each side.
    *x0 = (std::min({xs[0], xs[1], xs[2], xs[3]}) >> 16) - 1;
    *y0 = (std::min({ys[0], ys[1], ys[2], ys[3]}) >> 16) - 1;
    *x1 = (std::max({xs[0], xs[1], xs[2], xs[3]}) >> 16) + 2;
    *y1 = (std::max({ys[0], ys[1], ys[2], ys[3]}) >> 16) + 2;
}

namespace {
// Rows y0 .. y1 - 1, columns x0 .. x1 - 1 of a 32-bit memory bitmap, already inside its clip.
void FillRows(BITMAP* dst, int x0, int y0, int x1, int y1, int colour)
{
    for (int row = y0; row < y1; ++row) {
        uint32_t* d = Row(dst, row) + x0;
        if (colour == 0)
            std::memset(d, 0, size_t(x1 - x0) * 4);
        else
            kernels->fill(d, x1 - x0, static_cast<uint32_t>(colour));
    }
}
}  // namespace

void ClearBitmap(BITMAP* dst, int colour)
{
    if (!dst)
        return;
    if (!Fast(dst)) {
        clear_to_color(dst, colour);
        return;
    }
    int x0, y0, x1, y1;
    ClipRect(dst, x0, y0, x1, y1);
    if (x0 >= x1)
        return;
    FillRows(dst, x0, y0, x1, y1, colour);
}

void ClearRect(BITMAP* dst, int x0, int y0, int x1, int y1, int colour)
{
    if (!dst || x0 >= x1 || y0 >= y1)
        return;
    if (!Fast(dst)) {
        rectfill(dst, x0, y0, x1 - 1, y1 - 1, colour);
        return;
    }
    int cx0, cy0, cx1, cy1;
    ClipRect(dst, cx0, cy0, cx1, cy1);
    x0 = std::max(x0, cx0);
    y0 = std::max(y0, cy0);
    x1 = std::min(x1, cx1);
    y1 = std::min(y1, cy1);
    if (x0 >= x1 || y0 >= y1)
        return;
    FillRows(dst, x0, y0, x1, y1, colour);
}

void BlitUniformRows(BITMAP* src, BITMAP* dst, int top, int bottom)
{
    if (!src || !dst)
        return;
    top = std::max(top, 0);
    bottom = std::min(bottom, src->h);
    if (top >= bottom)
        return;
    if (!Fast(src) || !Fast(dst)) {
        SlowUniformRows(src, dst, 0, top, bottom, dst->w);
        return;
    }
    int x0, y0, x1, y1;
    ClipRect(dst, x0, y0, x1, y1);
    y0 = std::max(y0, top);
    y1 = std::min(y1, bottom);
    if (x0 >= x1)
        return;
    for (int row = y0; row < y1; ++row)
        kernels->fill(Row(dst, row) + x0, x1 - x0, Row(src, row)[0]);
}

namespace {
// Whether b's h rows lie one after another, each w pixels, with nothing between them.
bool Contiguous(BITMAP* b)
{
    const std::ptrdiff_t pitch = std::ptrdiff_t(b->w) * 4;
    for (int y = 1; y < b->h; ++y)
        if (b->line[y] - b->line[y - 1] != pitch)
            return false;
    return true;
}
}  // namespace

namespace {
// A frame-sized copy. On x86-64 the string move: the C library's memcpy leaves it for a vector loop
// above the second-level cache's size, which took 21 us a frame against its 13 on the development
// machine.
void CopyBytes(void* to, const void* from, size_t n)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(n) : : "memory");
#else
    std::memcpy(to, from, n);
#endif
}
}  // namespace

void WholeBlit(BITMAP* src, BITMAP* dst, int w, int h)
{
    if (!src || !dst)
        return;
    const bool whole = w == src->w && w == dst->w && h == src->h && h == dst->h && dst->cl == 0 && dst->ct == 0 &&
                       dst->cr == w && dst->cb == h;
    if (whole && w > 0 && h > 0 && Fast(src) && Fast(dst) && Contiguous(src) && Contiguous(dst)) {
        CopyBytes(dst->line[0], src->line[0], size_t(w) * size_t(h) * 4);
        return;
    }
    blit(src, dst, 0, 0, 0, 0, w, h);
}

void DarkenedBlit(BITMAP* src, BITMAP* dst, int alpha)
{
    if (!src || !dst)
        return;
    if (alpha <= 0) {
        blit(src, dst, 0, 0, 0, 0, src->w, src->h);
        return;
    }
    if (alpha > 255)
        alpha = 255;
    if (!Fast(src) || !Fast(dst)) {
        // A screen Allegro must be told about (X11's is a video bitmap): a band of rows at a time is
        // copied into memory, darkened there and copied on, so only the band passes through twice.
        const int bandRows = 48;
        BITMAP* band = create_bitmap_ex(bitmap_color_depth(src), src->w, std::min(bandRows, src->h));
        if (!band) {
            blit(src, dst, 0, 0, 0, 0, src->w, src->h);
            DarkenBitmap(dst, alpha);
            return;
        }
        for (int y = 0; y < src->h; y += band->h) {
            const int h = std::min(band->h, src->h - y);
            blit(src, band, 0, y, 0, 0, src->w, h);
            DarkenBitmap(band, alpha);
            blit(band, dst, 0, 0, 0, y, src->w, h);
        }
        destroy_bitmap(band);
        return;
    }
    int x0, y0, x1, y1;
    ClipRect(dst, x0, y0, x1, y1);
    x1 = std::min(x1, src->w);
    y1 = std::min(y1, src->h);
    if (x0 >= x1)
        return;
    for (int row = y0; row < y1; ++row)
        kernels->darken(Row(src, row) + x0, Row(dst, row) + x0, x1 - x0, alpha + 1);
}

namespace {

// Whole blocks of one row: each of n source pixels written scale times. Fixed scales let the compiler
// turn the inner loop into vector shuffles.
template <int kScale> void WidenBlocks(const uint32_t* s, uint32_t* d, int n)
{
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < kScale; ++k)
            d[i * kScale + k] = s[i];
}

void WidenBlocks(const uint32_t* s, uint32_t* d, int n, int scale)
{
    switch (scale) {
    case 2: WidenBlocks<2>(s, d, n); return;
    case 3: WidenBlocks<3>(s, d, n); return;
    case 4: WidenBlocks<4>(s, d, n); return;
    default:
        for (int i = 0; i < n; ++i, d += scale)
            std::fill(d, d + scale, s[i]);
    }
}

}  // namespace

void ScaledBlit(BITMAP* src, BITMAP* dst, int scale, int dx, int dy)
{
    if (!src || !dst || scale < 1)
        return;
    if (scale == 1) {
        blit(src, dst, 0, 0, dx, dy, src->w, src->h);
        return;
    }
    if (!is_memory_bitmap(src) || bitmap_color_depth(src) != 32 || bitmap_color_depth(dst) != 32 ||
        !is_linear_bitmap(dst)) {
        stretch_blit(src, dst, 0, 0, src->w, src->h, dx, dy, src->w * scale, src->h * scale);
        return;
    }
    int x0, y0, x1, y1;
    ClipRect(dst, x0, y0, x1, y1);
    x0 = std::max(x0, dx);
    y0 = std::max(y0, dy);
    x1 = std::min<long>(x1, dx + long(src->w) * scale);
    y1 = std::min<long>(y1, dy + long(src->h) * scale);
    if (x0 >= x1 || y0 >= y1)
        return;
    // One widened row, made once per source row and copied to its scale rows of dst. It holds whole
    // blocks from the block x0 falls in; the copy starts inside it at x0's offset.
    const int first = (x0 - dx) / scale, last = (x1 - 1 - dx) / scale;  // source columns shown
    const int skip = (x0 - dx) - first * scale;
    static std::vector<uint32_t> wide;
    wide.resize(size_t(last - first + 1) * size_t(scale));
    int madeFor = -1;
    acquire_bitmap(dst);
    for (int y = y0; y < y1; ++y) {
        const int sy = (y - dy) / scale;
        if (sy != madeFor) {
            WidenBlocks(Row(src, sy) + first, wide.data(), last - first + 1, scale);
            madeFor = sy;
        }
        uint32_t* d = reinterpret_cast<uint32_t*>(bmp_write_line(dst, y)) + x0;
        std::memcpy(d, wide.data() + skip, size_t(x1 - x0) * 4);
    }
    bmp_unwrite_line(dst);
    release_bitmap(dst);
}
