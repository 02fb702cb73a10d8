/*
 * Blends a sprite, or plain black, over a bitmap. Both functions cap alpha at 255, set Allegro's
 * blender, then either hand the work to draw_trans_sprite or, when the bitmaps are 32-bit and in
 * memory, clip by hand and run Blend on each pixel. The blender is set on both paths, so Allegro's
 * global state ends up the same whichever one ran.
 */
#include "core/blit.h"

#include <cstdint>

namespace {
// Allegro's 32-bit translucency blend of x over y at n + 1 (n at least 1), in its own unsigned long
// arithmetic: red and blue are blended as one packed pair, so a difference that goes negative borrows
// across the pair exactly as the library's does.
inline uint32_t Blend(uint64_t x, uint64_t y, uint64_t n)
{
    // Unsigned wrap stands in for negative differences, and the final mask drops the excess. Blue
    // 200 under black at n = 129 gives -100.78, floored to -101, so 99. y is added whole because a
    // carry out of its green bits can reach red.
    uint64_t res = ((x & 0xFF00FF) - (y & 0xFF00FF)) * n / 256 + y;
    const uint64_t g = ((x & 0xFF00) - (y & 0xFF00)) * n / 256 + (y & 0xFF00);
    return static_cast<uint32_t>((res & 0xFF00FF) | (g & 0xFF00));
}

bool Fast(BITMAP* b) { return b && is_memory_bitmap(b) && bitmap_color_depth(b) == 32; }
}  // namespace

void TransSprite(BITMAP* dst, BITMAP* src, int x, int y, int alpha)
{
    if (!dst || !src || alpha <= 0)
        return;
    if (alpha > 255)
        alpha = 255;
    set_trans_blender(255, 255, 255, alpha);
    if (!Fast(dst) || !Fast(src)) {
        draw_trans_sprite(dst, src, x, y);
        return;
    }
    int x0 = 0, y0 = 0, x1 = dst->w, y1 = dst->h;
    if (dst->clip) {
        x0 = dst->cl;
        y0 = dst->ct;
        x1 = dst->cr;
        y1 = dst->cb;
    }
    // Overlap of sprite and clip area; with no overlap the loops run zero times. A 50-wide sprite
    // at x = -10 covers columns 0 to 39, reading from its column 10.
    const int left = x > x0 ? x : x0, top = y > y0 ? y : y0;
    const int right = x + src->w < x1 ? x + src->w : x1, bottom = y + src->h < y1 ? y + src->h : y1;
    const uint64_t n = static_cast<uint64_t>(alpha) + 1;
    for (int row = top; row < bottom; ++row) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(src->line[row - y]) + (left - x);
        uint32_t* d = reinterpret_cast<uint32_t*>(dst->line[row]) + left;
        for (int i = 0, w = right - left; i < w; ++i)
            if (s[i] != MASK_COLOR_32)
                d[i] = Blend(s[i], d[i], n);
    }
}

void DarkenBitmap(BITMAP* dst, int alpha)
{
    if (!dst || alpha <= 0)
        return;
    if (alpha > 255)
        alpha = 255;
    if (!Fast(dst)) {
        // The black bitmap takes dst's own depth; if it cannot be created, dst stays unchanged.
        BITMAP* black = create_bitmap_ex(bitmap_color_depth(dst), dst->w, dst->h);
        if (!black)
            return;
        clear_to_color(black, makecol_depth(bitmap_color_depth(dst), 0, 0, 0));
        set_trans_blender(255, 255, 255, alpha);
        draw_trans_sprite(dst, black, 0, 0);
        destroy_bitmap(black);
        return;
    }
    set_trans_blender(255, 255, 255, alpha);
    int x0 = 0, y0 = 0, x1 = dst->w, y1 = dst->h;
    if (dst->clip) {
        x0 = dst->cl;
        y0 = dst->ct;
        x1 = dst->cr;
        y1 = dst->cb;
    }
    const uint64_t n = static_cast<uint64_t>(alpha) + 1;
    for (int row = y0; row < y1; ++row) {
        uint32_t* d = reinterpret_cast<uint32_t*>(dst->line[row]);
        for (int i = x0; i < x1; ++i)
            d[i] = Blend(0, d[i], n);
    }
}
