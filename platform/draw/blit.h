// Faster forms of the drawing calls on a frame's hot paths. For 32-bit memory bitmaps (the back buffer
// and everything drawn onto it) each gives exactly the pixels of the Allegro call it stands for; tests
// prove it for every case the game uses. Any other bitmap goes to Allegro itself. The translucent draws
// do the arithmetic of Allegro's translucency blender themselves and leave its setting as it was.
#pragma once
#include <allegro.h>

// masked_blit(src, dst, sx, sy, dx, dy, w, h): the source rectangle, cut to src, copied to dst inside
// its clip rectangle, leaving out src's mask pixels.
void MaskedBlit(BITMAP* src, BITMAP* dst, int sx, int sy, int dx, int dy, int w, int h);

// set_trans_blender(255, 255, 255, alpha) and draw_trans_sprite(dst, src, x, y): src's mask pixels
// are left out, the rest blended over dst at alpha out of 255. An alpha of 0 or below draws nothing.
void TransSprite(BITMAP* dst, BITMAP* src, int x, int y, int alpha);

// TransSprite of src at each of count places, in order (a gore burst's forty particles).
void TransSprites(BITMAP* dst, BITMAP* src, const int* xs, const int* ys, int count, int alpha);

// draw_trans_sprite of a black bitmap covering all of dst, at alpha (0 or below draws nothing).
void DarkenBitmap(BITMAP* dst, int alpha);

// blit(src, dst, 0, 0, 0, 0, src->w, src->h) of src darkened as DarkenBitmap(src, alpha) would, src
// itself left as it is: one pass that reads src once and writes dst once. An alpha of 0 or below is
// the plain copy. The game-over fade darkens this way on the way to the screen.
void DarkenedBlit(BITMAP* src, BITMAP* dst, int alpha);

// dst->vtable->pivot_scaled_sprite_flip(dst, src, x, y, cx, cy, angle, itofix(1), FALSE), the call
// rotate_sprite makes: src turned by angle (256 to a turn, clockwise) about its point (cx, cy), placed
// with that point at (x, y), all in 16.16 fixed point; mask pixels left out, dst's clip honoured.
void RotatedSprite(BITMAP* dst, BITMAP* src, fixed x, fixed y, fixed cx, fixed cy, fixed angle);

// The rectangle, in whole pixels, [*x0, *x1) x [*y0, *y1), that RotatedSprite(dst,
// src, x, y, cx, cy, angle) may write before dst's clip cuts it: the box of the turned sprite's four
// corners, widened by a pixel each way for the scanlines' rounding.
void RotatedSpriteBox(BITMAP* src, fixed x, fixed y, fixed cx, fixed cy, fixed angle, int* x0, int* y0, int* x1,
                      int* y1);

// clear_to_color(dst, colour): every pixel inside dst's clip rectangle.
void ClearBitmap(BITMAP* dst, int colour);

// rectfill(dst, x0, y0, x1 - 1, y1 - 1, colour): the half-open rectangle [x0, x1) x [y0, y1) inside
// dst's clip rectangle; nothing when it is empty.
void ClearRect(BITMAP* dst, int x0, int y0, int x1, int y1, int colour);

// The copy of a picture whose every row is one colour (the run's sky), kept as one column of those
// colours: each row y from top to bottom - 1 (and of column) of dst, inside its clip rectangle, is
// filled with column's pixel (0, y). The pixels of a blit of the full-width picture, which is never
// held nor read: a screen-sized fill costs half the memory traffic of a copy.
void BlitUniformRows(BITMAP* column, BITMAP* dst, int top = 0, int bottom = 1 << 30);

// BlitUniformRows(column, dst) over the rectangle MaskedBlit(src, dst, sx, sy, dx, dy, w, h) draws,
// then that MaskedBlit: each pixel there is src's, or where src has the mask colour, column's colour for
// that row. Every pixel is written once and none of dst is read (the far hills with the sky behind).
void MaskedBlitOverUniformRows(BITMAP* src, BITMAP* column, BITMAP* dst, int sx, int sy, int dx, int dy, int w,
                               int h);

// Rows top to bottom - 1 of dst, inside its clip rectangle, as three layers drawn at once: column's colour
// for each row (as BlitUniformRows), under back repeated side by side, under front repeated side by side;
// a layer's mask pixels show what lies under them. A layer shows its column (x + layerX) mod its width at
// dst column x and its row y - layerY at dst row y, and nothing in rows it does not reach. The pixels of
// BlitUniformRows(column, dst, top, bottom) followed by masked copies of back, then of front, side by side
// across those rows; each pixel is written once and none of dst is read (the run's sky, far hills and hill).
void RepeatedLayersOverUniformRows(BITMAP* front, int frontX, int frontY, BITMAP* back, int backX, int backY,
                                   BITMAP* column, BITMAP* dst, int top, int bottom);

// blit(src, dst, 0, 0, 0, 0, w, h), the flip's copy. Where both are 32-bit memory bitmaps of that size
// whose rows follow one another without gaps, and dst's clip rectangle is all of it, the frame is one
// copy of w * h pixels rather than h copies of a row.
void WholeBlit(BITMAP* src, BITMAP* dst, int w, int h);

// The frame shown larger: every pixel of src as a scale x scale block of dst, src's top left corner at
// (dx, dy), cut to dst's clip rectangle; nearest neighbour, no smoothing. Rows go through
// bmp_write_line, so dst may be the screen. A scale of 1 is blit(src, dst, 0, 0, dx, dy, w, h); for
// bitmaps other than 32-bit, a linear dst and a memory src, Allegro's stretch_blit does the work.
void ScaledBlit(BITMAP* src, BITMAP* dst, int scale, int dx, int dy);

// For tests and benchmarks: which row routines the draws above use. The machine's best by default;
// Baseline is SSE2 (or plain C++ off x86), Avx2 eight pixels at a time, Avx512 the same with turned
// sprites and the darkening sixteen at a time. False when the machine cannot run the routines asked for.
enum class BlitPath { Baseline, Avx2, Avx512 };
bool UseBlitPath(BlitPath path);
