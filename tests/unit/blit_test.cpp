// The fast drawing routines give Allegro's own pixels: masked copies with the source and the target
// cut at every edge, every alpha the game can pass for the translucent draws, mask pixels left out,
// the full-screen darkening of the game-over screen, turned sprites and the clear, at every width the
// vector steps leave a remainder for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/draw/blit.h"
#include "tests/harness/harness.h"

namespace {

// Random pixels, all 32 bits of them; with `withMask`, a third are the mask colour and some are
// one bit off it (in the top byte or in blue), which must be drawn like any other colour.
BITMAP* Random(int w, int h, std::mt19937& rng, bool withMask)
{
    BITMAP* b = create_bitmap(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = rng();
            if (withMask) {
                const unsigned pick = rng() % 12;
                if (pick < 4)
                    c = MASK_COLOR_32;
                else if (pick == 4)
                    c = MASK_COLOR_32 | 0x01000000;
                else if (pick == 5)
                    c = MASK_COLOR_32 ^ 1;
            }
            reinterpret_cast<uint32_t*>(b->line[y])[x] = c;
        }
    return b;
}

int Differences(BITMAP* a, BITMAP* b)
{
    int n = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            n += reinterpret_cast<uint32_t*>(a->line[y])[x] != reinterpret_cast<uint32_t*>(b->line[y])[x];
    return n;
}

// Two copies of a random field: one for the routine, one for Allegro; each routine four pixels at a
// time and, where the machine can, eight.
class Blit : public ::testing::TestWithParam<BlitPath> {
protected:
    void SetUp() override
    {
        HeadlessStart();
        if (!UseBlitPath(GetParam()))
            GTEST_SKIP() << "this machine cannot run these routines";
        field = Random(100, 60, rng, false);
        ours = create_bitmap(100, 60);
        theirs = create_bitmap(100, 60);
    }
    void TearDown() override
    {
        for (BITMAP* b : {field, ours, theirs})
            if (b)
                destroy_bitmap(b);
        if (!UseBlitPath(BlitPath::Avx512) && !UseBlitPath(BlitPath::Avx2))  // back to the machine's best
            UseBlitPath(BlitPath::Baseline);
    }
    // Both copies back to the field, all of them, whatever their clip rectangle.
    void Reset()
    {
        for (BITMAP* b : {ours, theirs}) {
            set_clip_rect(b, 0, 0, b->w - 1, b->h - 1);
            blit(field, b, 0, 0, 0, 0, field->w, field->h);
            set_clip_rect(b, clip[0], clip[1], clip[2], clip[3]);
        }
    }
    // The clip rectangle of both copies from the next Reset on (corners included).
    void Clip(int x0, int y0, int x1, int y1)
    {
        clip[0] = x0;
        clip[1] = y0;
        clip[2] = x1;
        clip[3] = y1;
    }

    std::mt19937 rng{42};
    BITMAP* field = nullptr;
    BITMAP* ours = nullptr;
    BITMAP* theirs = nullptr;
    int clip[4] = {0, 0, 99, 59};
};

// Cuts of a 37x23 source onto a 100x60 target.
struct MaskedCut {
    int sx, sy, dx, dy, w, h;
};
const MaskedCut kMaskedCuts[] = {
    {0, 0, 10, 10, 37, 23},     // whole, inside
    {5, 3, 20, 7, 20, 11},      // part of the source
    {20, 0, 0, 0, 640, 480},    // more than the source holds (the hill's first copy)
    {-6, -4, 10, 10, 30, 20},   // starting before the source
    {0, 0, -15, 5, 37, 23},     // off the left edge
    {0, 0, 80, -9, 37, 23},     // off the right and the top
    {0, 0, 70, 50, 37, 23},     // off the bottom right
    {3, 2, -40, -30, 37, 23},   // wholly off
    {0, 0, 100, 0, 37, 23},     // at the right edge exactly
    {36, 22, 99, 59, 1, 1},     // the last pixel onto the last pixel
    {0, 0, 10, 10, 0, 5},       // empty
    {0, 0, 10, 10, -3, 5},      // negative
    {37, 0, 10, 10, 5, 5},      // beyond the source
};

TEST_P(Blit, MaskedBlitMatchesAllegroForEveryCut)
{
    BITMAP* src = Random(37, 23, rng, true);
    for (const MaskedCut& c : kMaskedCuts) {
        Reset();
        MaskedBlit(src, ours, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
        masked_blit(src, theirs, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
        ASSERT_EQ(Differences(ours, theirs), 0) << c.sx << "," << c.sy << " to " << c.dx << "," << c.dy
                                                << " size " << c.w << "x" << c.h;
    }
    // Every width 1 to 12 at every offset of the four-pixel steps, in the source and the target.
    for (int w = 1; w <= 12; ++w)
        for (int off = 0; off < 4; ++off) {
            Reset();
            MaskedBlit(src, ours, off, 1, 3 + 2 * off, 4, w, 20);
            masked_blit(src, theirs, off, 1, 3 + 2 * off, 4, w, 20);
            ASSERT_EQ(Differences(ours, theirs), 0) << "width " << w << " offset " << off;
        }
    // Inside a clip rectangle of the target.
    Clip(20, 10, 59, 39);
    Reset();
    MaskedBlit(src, ours, 0, 0, 15, 5, 37, 23);
    masked_blit(src, theirs, 0, 0, 15, 5, 37, 23);
    EXPECT_EQ(Differences(ours, theirs), 0);
    EXPECT_NE(Differences(ours, field), 0) << "nothing was drawn inside the clip";
    destroy_bitmap(src);
}

// The far hills over the sky: every cut of the masked copy's table, every width at every offset of
// the vector steps, and a clip. The reference is Allegro's blit of the source with its mask pixels
// already replaced by the colour of the target row each lands on.
TEST_P(Blit, MaskedOverUniformRowsMatchesABlitOfTheSourceOverItsRows)
{
    BITMAP* src = Random(37, 23, rng, true);
    BITMAP* rows = create_bitmap(1, 60);  // one column: a colour for each row
    for (int y = 0; y < rows->h; ++y)
        putpixel(rows, 0, y, y % 9 == 4 ? static_cast<int>(MASK_COLOR_32) : static_cast<int>(rng()));
    auto check = [&](int sx, int sy, int dx, int dy, int w, int h) {
        BITMAP* filled = create_bitmap(src->w, src->h);
        for (int y = 0; y < src->h; ++y)
            for (int x = 0; x < src->w; ++x) {
                const uint32_t c = reinterpret_cast<uint32_t*>(src->line[y])[x];
                const int row = std::clamp(y - sy + dy, 0, rows->h - 1);  // rows outside are cut anyway
                reinterpret_cast<uint32_t*>(filled->line[y])[x] =
                    c == MASK_COLOR_32 ? reinterpret_cast<uint32_t*>(rows->line[row])[0] : c;
            }
        Reset();
        MaskedBlitOverUniformRows(src, rows, ours, sx, sy, dx, dy, w, h);
        blit(filled, theirs, sx, sy, dx, dy, w, h);
        destroy_bitmap(filled);
        return Differences(ours, theirs);
    };
    for (const MaskedCut& c : kMaskedCuts)
        ASSERT_EQ(check(c.sx, c.sy, c.dx, c.dy, c.w, c.h), 0)
            << c.sx << "," << c.sy << " to " << c.dx << "," << c.dy << " size " << c.w << "x" << c.h;
    for (int w = 1; w <= 12; ++w)
        for (int off = 0; off < 4; ++off)
            ASSERT_EQ(check(off, 1, 3 + 2 * off, 4, w, 20), 0) << "width " << w << " offset " << off;
    Clip(20, 10, 59, 39);
    EXPECT_EQ(check(0, 0, 15, 5, 37, 23), 0) << "clipped";
    EXPECT_NE(Differences(ours, field), 0) << "nothing was drawn inside the clip";
    destroy_bitmap(src);
    destroy_bitmap(rows);
}

// Two layers repeated across the rows over their colours, against Allegro: each row filled with its
// colour, then side-by-side masked copies of the back layer, then of the front. Layers narrower than the
// target (several copies a row, cut at both ends) at phases either side of every step, reaching only
// some of the rows or none, a range of rows, a clip, and a target the fast rows do not take.
TEST_P(Blit, RepeatedLayersMatchUniformRowsThenSideBySideMaskedCopies)
{
    BITMAP* front = Random(37, 40, rng, true);
    BITMAP* back = Random(23, 30, rng, true);
    BITMAP* rows = create_bitmap(1, 60);
    for (int y = 0; y < rows->h; ++y)
        putpixel(rows, 0, y, y % 7 == 3 ? static_cast<int>(MASK_COLOR_32) : static_cast<int>(rng()));
    auto reference = [&](BITMAP* dst, int fx, int fy, int bx, int by, int top, int bottom) {
        for (int y = std::max(top, 0); y < std::min(bottom, rows->h); ++y)
            hline(dst, 0, y, dst->w - 1, getpixel(rows, 0, y));
        for (auto [layer, lx, ly] : {std::tuple{back, bx, by}, std::tuple{front, fx, fy}}) {
            const int r0 = std::max({top, ly, 0}), r1 = std::min({bottom, ly + layer->h, rows->h});
            for (int x = -(((lx % layer->w) + layer->w) % layer->w); r0 < r1 && x < dst->w; x += layer->w)
                masked_blit(layer, dst, 0, r0 - ly, x, r0, layer->w, r1 - r0);
        }
    };
    struct Placing {
        int fx, fy, bx, by, top, bottom;
    };
    std::vector<Placing> placings = {
        {0, 20, 0, 30, 0, 60},         // the run's order: the back layer from row 30, the front from 20
        {36, 15, 22, 10, 0, 60},       // each layer's last column first
        {-5, 0, -24, 0, 0, 60},        // negative phases
        {37 * 1000 + 4, -10, 23 * 9 - 1, 40, 0, 60},  // large phases; the front cut at the top, the back at the bottom
        {3, 25, 5, 35, 28, 50},        // a range of rows
        {1, 100, 2, -100, 0, 60},      // neither layer reaches the target
        {0, 0, 0, 0, 10, 10},          // no rows
        {0, 0, 0, 0, -5, 90},          // rows beyond both ends
    };
    for (int phase = 0; phase < 9; ++phase)  // every offset of four and eight pixel steps
        placings.push_back({phase, 5, 2 * phase, 10, 0, 60});
    for (bool clipped : {false, true}) {
        if (clipped)
            Clip(13, 7, 81, 52);
        for (const Placing& p : placings) {
            Reset();
            RepeatedLayersOverUniformRows(front, p.fx, p.fy, back, p.bx, p.by, rows, ours, p.top, p.bottom);
            reference(theirs, p.fx, p.fy, p.bx, p.by, p.top, p.bottom);
            ASSERT_EQ(Differences(ours, theirs), 0) << "front " << p.fx << "," << p.fy << " back " << p.bx << ","
                                                    << p.by << " rows " << p.top << ".." << p.bottom
                                                    << (clipped ? " clipped" : "");
        }
    }
    EXPECT_NE(Differences(ours, field), 0) << "nothing was drawn";

    // All 24-bit, which the fast rows do not take: Allegro's own copies, in the same order.
    auto deeper = [](BITMAP* b) {
        BITMAP* d = create_bitmap_ex(24, b->w, b->h);
        blit(b, d, 0, 0, 0, 0, b->w, b->h);
        return d;
    };
    BITMAP* deep[2] = {create_bitmap_ex(24, 100, 60), create_bitmap_ex(24, 100, 60)};
    for (BITMAP* d : deep)
        clear_to_color(d, makecol_depth(24, 9, 9, 9));
    BITMAP* shallow[3] = {front, back, rows};
    front = deeper(front), back = deeper(back), rows = deeper(rows);
    RepeatedLayersOverUniformRows(front, 5, 10, back, 7, 25, rows, deep[0], 0, 60);
    reference(deep[1], 5, 10, 7, 25, 0, 60);
    int differ = 0, drawn = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            differ += getpixel(deep[0], x, y) != getpixel(deep[1], x, y);
            drawn += getpixel(deep[0], x, y) != makecol_depth(24, 9, 9, 9);
        }
    EXPECT_EQ(differ, 0) << "24-bit";
    EXPECT_GT(drawn, 5000) << "24-bit";
    for (BITMAP* b : shallow)
        destroy_bitmap(b);
    for (BITMAP* b : {front, back, rows, deep[0], deep[1]})
        destroy_bitmap(b);
}

TEST_P(Blit, TransSpriteMatchesAllegroForEveryAlphaWidthAndPlacement)
{
    // The gore's 2x2 particle, small widths for the remainders (13: eight, four and one), and a
    // strip-like sprite.
    const int sizes[][2] = {{2, 2}, {1, 3}, {3, 2}, {5, 4}, {13, 3}, {50, 30}};
    // Inside, and past each edge (the particles and strips run off the screen).
    const int places[][2] = {{10, 20}, {-20, 5}, {5, -12}, {90, 50}, {-60, 0}, {0, 59}};
    for (const auto& size : sizes) {
        BITMAP* sprite = Random(size[0], size[1], rng, true);
        for (int alpha = -3; alpha <= 255; ++alpha)
            for (const auto& p : places) {
                Reset();
                TransSprite(ours, sprite, p[0], p[1], alpha);
                if (alpha > 0) {
                    set_trans_blender(255, 255, 255, alpha);
                    draw_trans_sprite(theirs, sprite, p[0], p[1]);
                }
                ASSERT_EQ(Differences(ours, theirs), 0)
                    << size[0] << "x" << size[1] << " alpha " << alpha << " at " << p[0] << "," << p[1];
            }
        destroy_bitmap(sprite);
    }
    // The clip rectangle of the target is honoured too.
    BITMAP* sprite = Random(50, 30, rng, true);
    Clip(20, 10, 59, 39);
    Reset();
    TransSprite(ours, sprite, 15, 5, 200);
    set_trans_blender(255, 255, 255, 200);
    draw_trans_sprite(theirs, sprite, 15, 5);
    EXPECT_EQ(Differences(ours, theirs), 0);
    EXPECT_NE(Differences(ours, field), 0) << "nothing was drawn inside the clip";
    destroy_bitmap(sprite);
}

// A burst's particles drawn in one call: each place in turn, so overlapping ones blend over the ones
// before them, and places off every edge.
TEST_P(Blit, TransSpritesMatchesOneDrawPerPlaceInOrder)
{
    int xs[40], ys[40];
    for (int i = 0; i < 40; ++i) {
        xs[i] = static_cast<int>(rng() % 110) - 5;  // -5 to 104 across a field 100 wide
        ys[i] = static_cast<int>(rng() % 70) - 5;
    }
    xs[1] = xs[0];  // one place twice
    ys[1] = ys[0];
    xs[2] = xs[0] + 1;  // and one overlapping it by half
    ys[2] = ys[0];
    for (const auto& size : {std::pair<int, int>{2, 2}, {5, 4}, {13, 3}}) {
        BITMAP* sprite = Random(size.first, size.second, rng, true);
        for (int alpha = 0; alpha <= 255; ++alpha) {
            Reset();
            TransSprites(ours, sprite, xs, ys, 40, alpha);
            if (alpha > 0) {
                set_trans_blender(255, 255, 255, alpha);
                for (int i = 0; i < 40; ++i)
                    draw_trans_sprite(theirs, sprite, xs[i], ys[i]);
            }
            ASSERT_EQ(Differences(ours, theirs), 0) << size.first << "x" << size.second << " alpha " << alpha;
        }
        destroy_bitmap(sprite);
    }
}

TEST_P(Blit, DarkenMatchesABlackOverlayForEveryAlpha)
{
    BITMAP* scene = Random(640, 480, rng, true);  // magenta in the scene is darkened like any colour
    BITMAP* black = create_bitmap(640, 480);
    clear_to_color(black, makecol(0, 0, 0));
    BITMAP* dark = create_bitmap(640, 480);
    BITMAP* overlaid = create_bitmap(640, 480);
    for (int alpha = -1; alpha <= 255; ++alpha) {
        blit(scene, dark, 0, 0, 0, 0, 640, 480);
        blit(scene, overlaid, 0, 0, 0, 0, 640, 480);
        DarkenBitmap(dark, alpha);
        if (alpha > 0) {
            set_trans_blender(255, 255, 255, alpha);
            draw_trans_sprite(overlaid, black, 0, 0);
        }
        ASSERT_EQ(Differences(dark, overlaid), 0) << "alpha " << alpha;
    }
    for (BITMAP* b : {scene, black, dark, overlaid})
        destroy_bitmap(b);
    // A target narrower than a four-pixel step, and one with a clip rectangle of odd width.
    BITMAP* narrow[2] = {Random(3, 5, rng, false), nullptr};
    narrow[1] = create_bitmap(3, 5);
    BITMAP* small = create_bitmap(3, 5);
    clear_to_color(small, makecol(0, 0, 0));
    blit(narrow[0], narrow[1], 0, 0, 0, 0, 3, 5);
    DarkenBitmap(narrow[0], 77);
    set_trans_blender(255, 255, 255, 77);
    draw_trans_sprite(narrow[1], small, 0, 0);
    EXPECT_EQ(Differences(narrow[0], narrow[1]), 0);
    for (BITMAP* b : {narrow[0], narrow[1], small})
        destroy_bitmap(b);
    black = create_bitmap(100, 60);
    clear_to_color(black, makecol(0, 0, 0));
    Clip(7, 3, 50, 44);
    Reset();
    DarkenBitmap(ours, 150);
    set_trans_blender(255, 255, 255, 150);
    draw_trans_sprite(theirs, black, 0, 0);
    EXPECT_EQ(Differences(ours, theirs), 0);
    destroy_bitmap(black);
}

// The game-over fade's copy to the screen: the source darkened into the target, as darkening a copy of
// the source and blitting it would, the source left alone. Every alpha over a whole screen; then
// sources narrower and wider than the target, a clip, a width left over after the vector steps, and
// a target the fast path does not take (24-bit), which goes band by band through memory.
TEST_P(Blit, DarkenedBlitMatchesDarkeningACopyThenBlitting)
{
    auto reference = [](BITMAP* src, BITMAP* dst, int alpha) {
        BITMAP* copy = create_bitmap(src->w, src->h);
        blit(src, copy, 0, 0, 0, 0, src->w, src->h);
        if (alpha > 0) {
            BITMAP* black = create_bitmap(src->w, src->h);
            clear_to_color(black, makecol(0, 0, 0));
            set_trans_blender(255, 255, 255, std::min(alpha, 255));
            draw_trans_sprite(copy, black, 0, 0);
            destroy_bitmap(black);
        }
        blit(copy, dst, 0, 0, 0, 0, src->w, src->h);
        destroy_bitmap(copy);
    };
    BITMAP* scene = Random(640, 480, rng, true);
    BITMAP* kept = create_bitmap(640, 480);
    blit(scene, kept, 0, 0, 0, 0, 640, 480);
    BITMAP* mine = Random(640, 480, rng, false);
    BITMAP* want = create_bitmap(640, 480);
    for (int alpha = -1; alpha <= 256; ++alpha) {
        DarkenedBlit(scene, mine, alpha);
        reference(scene, want, alpha);
        ASSERT_EQ(Differences(mine, want), 0) << "alpha " << alpha;
    }
    EXPECT_EQ(Differences(scene, kept), 0) << "the source was changed";
    for (BITMAP* b : {scene, kept, mine, want})
        destroy_bitmap(b);

    const int sizes[][2] = {{100, 60}, {37, 21}, {140, 90}, {3, 5}};
    for (const auto& size : sizes)
        for (bool clipped : {false, true}) {
            BITMAP* src = Random(size[0], size[1], rng, true);
            if (clipped)
                Clip(5, 2, 38, 57);
            else
                Clip(0, 0, 99, 59);
            Reset();
            DarkenedBlit(src, ours, 150);
            reference(src, theirs, 150);
            EXPECT_EQ(Differences(ours, theirs), 0) << size[0] << "x" << size[1] << (clipped ? " clipped" : "");
            if (!clipped || size[0] > 5) {  // the narrowest lies left of the clip: nothing to draw
                EXPECT_NE(Differences(ours, field), 0) << "nothing was drawn, " << size[0] << "x" << size[1];
            }
            destroy_bitmap(src);
        }

    BITMAP* src = Random(100, 130, rng, true);  // two whole bands and a short one
    BITMAP* deep[2] = {create_bitmap_ex(24, 100, 130), create_bitmap_ex(24, 100, 130)};
    clear_to_color(deep[0], makecol_depth(24, 9, 9, 9));
    clear_to_color(deep[1], makecol_depth(24, 9, 9, 9));
    DarkenedBlit(src, deep[0], 201);
    reference(src, deep[1], 201);
    int differ = 0;
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 100; ++x)
            differ += getpixel(deep[0], x, y) != getpixel(deep[1], x, y);
    EXPECT_EQ(differ, 0) << "24-bit target";
    EXPECT_NE(getpixel(deep[0], 50, 129), makecol_depth(24, 9, 9, 9)) << "the last band was not copied";
    for (BITMAP* b : {src, deep[0], deep[1]})
        destroy_bitmap(b);
}

// The run's peasants and troll and the spinning disk: whole and fractional angles either way round,
// positions inside and off every edge, odd and tiny sizes, and a clip rectangle.
TEST_P(Blit, RotatedSpriteMatchesAllegroForEveryAngleAndPlacement)
{
    const int sizes[][2] = {{60, 78}, {37, 23}, {1, 1}, {3, 2}, {8, 9}};
    const double angles[] = {0.0, 0.4, -0.4, 1.0, 6.364, -9.0, 9.0, 31.7, 64.0, 100.25, 128.0, -191.9, 250.0, 300.5};
    const int places[][2] = {{20, 10}, {-30, 5}, {70, -40}, {80, 40}, {-5, 50}, {-200, -200}};
    for (const auto& size : sizes) {
        BITMAP* sprite = Random(size[0], size[1], rng, true);
        const fixed cx = size[0] * 32768, cy = size[1] * 32768;  // the centre, as the game turns them
        for (double angle : angles)
            for (const auto& p : places) {
                Reset();
                const fixed x = p[0] * 65536 + cx, y = p[1] * 65536 + cy;
                RotatedSprite(ours, sprite, x, y, cx, cy, ftofix(angle));
                theirs->vtable->pivot_scaled_sprite_flip(theirs, sprite, x, y, cx, cy, ftofix(angle), itofix(1),
                                                         FALSE);
                ASSERT_EQ(Differences(ours, theirs), 0) << size[0] << "x" << size[1] << " angle " << angle
                                                        << " at " << p[0] << "," << p[1];
            }
        destroy_bitmap(sprite);
    }
    BITMAP* sprite = Random(60, 78, rng, true);
    Clip(13, 9, 61, 40);
    Reset();
    RotatedSprite(ours, sprite, 30 << 16, 25 << 16, 30 << 16, 39 << 16, ftofix(7.5));
    theirs->vtable->pivot_scaled_sprite_flip(theirs, sprite, 30 << 16, 25 << 16, 30 << 16, 39 << 16, ftofix(7.5),
                                             itofix(1), FALSE);
    EXPECT_EQ(Differences(ours, theirs), 0);
    EXPECT_NE(Differences(ours, field), 0) << "nothing was drawn inside the clip";
    destroy_bitmap(sprite);
}

// The box a turned sprite may write holds every pixel it writes and is at most two pixels wider on any
// side than what it wrote: whole and fractional angles and centres, odd and tiny sizes, off the edges.
TEST_P(Blit, RotatedSpriteBoxHoldsEveryPixelTheSpriteWrites)
{
    const int sizes[][2] = {{60, 78}, {37, 23}, {1, 1}, {3, 2}, {200, 9}};
    std::vector<double> angles = {0.0, 0.4, -0.4, 1.0, 6.364, 9.0, 31.7, 37.0, 64.0, 100.25, 128.0, -191.9, 250.0, 300.5};
    for (int a = 0; a < 256; a += 3)
        angles.push_back(a + a / 256.0);  // round the turn
    const fixed places[][2] = {{90 << 16, 80 << 16}, {(70 << 16) + 0x8000, (60 << 16) + 0x3FFF},
                               {(100 << 16) + 0xFFFF, (90 << 16) + 1}, {-5 * 65536, 10 << 16}, {180 << 16, 175 << 16}};
    BITMAP* target = create_bitmap(200, 180);
    const uint32_t fill = 0x00123456;
    for (const auto& size : sizes) {
        BITMAP* sprite = Random(size[0], size[1], rng, false);
        for (int y = 0; y < sprite->h; ++y)
            for (int x = 0; x < sprite->w; ++x) {
                uint32_t& c = reinterpret_cast<uint32_t*>(sprite->line[y])[x];
                if (c == fill || c == MASK_COLOR_32)
                    c ^= 1;  // every pixel drawn shows
            }
        const fixed cx = size[0] * 32768, cy = size[1] * 32768;
        for (double angle : angles)
            for (const auto& p : places) {
                clear_to_color(target, static_cast<int>(fill));
                RotatedSprite(target, sprite, p[0], p[1], cx, cy, ftofix(angle));
                int x0, y0, x1, y1;
                RotatedSpriteBox(sprite, p[0], p[1], cx, cy, ftofix(angle), &x0, &y0, &x1, &y1);
                int outside = 0, bx0 = 1 << 30, by0 = 1 << 30, bx1 = -1, by1 = -1;
                for (int y = 0; y < target->h; ++y)
                    for (int x = 0; x < target->w; ++x)
                        if (reinterpret_cast<uint32_t*>(target->line[y])[x] != fill) {
                            outside += x < x0 || x >= x1 || y < y0 || y >= y1;
                            bx0 = std::min(bx0, x);
                            by0 = std::min(by0, y);
                            bx1 = std::max(bx1, x + 1);
                            by1 = std::max(by1, y + 1);
                        }
                SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " angle " +
                             std::to_string(angle) + " at " + std::to_string(p[0] / 65536.0) + "," +
                             std::to_string(p[1] / 65536.0));
                ASSERT_EQ(outside, 0);
                const bool whole = x0 >= 0 && y0 >= 0 && x1 <= target->w && y1 <= target->h;
                if (whole && bx1 > bx0) {
                    EXPECT_LE(bx0 - x0, 2);
                    EXPECT_LE(by0 - y0, 2);
                    EXPECT_LE(x1 - bx1, 2);
                    EXPECT_LE(y1 - by1, 2);
                }
            }
        destroy_bitmap(sprite);
    }
    destroy_bitmap(target);
}

TEST_P(Blit, ClearMatchesClearToColor)
{
    const int colours[] = {0, makecol(0, 0, 0), makecol(255, 0, 255), makecol(12, 200, 7),
                           static_cast<int>(0xDEADBEEF)};
    for (int colour : colours)
        for (bool clipped : {false, true}) {
            if (clipped)
                Clip(5, 2, 38, 57);
            else
                Clip(0, 0, 99, 59);
            Reset();
            ClearBitmap(ours, colour);
            clear_to_color(theirs, colour);
            ASSERT_EQ(Differences(ours, theirs), 0) << std::hex << colour << (clipped ? " clipped" : "");
        }
}

// A box of the target, inside, across every edge and the clip rectangle's, one pixel, empty and turned
// inside out: the pixels of rectfill over the same corners.
TEST_P(Blit, ClearRectMatchesRectfill)
{
    const int boxes[][4] = {{10, 5, 40, 30}, {-20, -7, 13, 9}, {90, 50, 140, 90}, {0, 0, 100, 60}, {99, 59, 100, 60},
                            {30, 30, 30, 40}, {50, 20, 40, 10}, {-50, -50, -10, -10}};
    for (int colour : {0, makecol(12, 200, 7)})
        for (bool clipped : {false, true})
            for (const auto& b : boxes) {
                Clip(clipped ? 5 : 0, clipped ? 2 : 0, clipped ? 38 : 99, clipped ? 57 : 59);
                Reset();
                ClearRect(ours, b[0], b[1], b[2], b[3], colour);
                if (b[0] < b[2] && b[1] < b[3])
                    rectfill(theirs, b[0], b[1], b[2] - 1, b[3] - 1, colour);
                ASSERT_EQ(Differences(ours, theirs), 0) << b[0] << "," << b[1] << " to " << b[2] << "," << b[3]
                                                        << (clipped ? " clipped" : "");
            }
}

// Columns of a colour a row (the mask colour and 0 among them), shorter and taller than the target,
// filled whole and inside a clip: the pixels of a blit of the full-width picture they stand for.
TEST_P(Blit, UniformRowsMatchAWholeBlit)
{
    for (int height : {60, 21, 90, 3})
        for (bool clipped : {false, true}) {
            BITMAP* rows = create_bitmap(1, height);
            BITMAP* full = create_bitmap(ours->w, height);
            ASSERT_NE(rows, nullptr);
            for (int y = 0; y < rows->h; ++y) {
                const int colour = y % 7 == 3 ? makecol(255, 0, 255) : y % 11 == 5 ? 0 : static_cast<int>(rng());
                putpixel(rows, 0, y, colour);
                hline(full, 0, y, full->w - 1, colour);
            }
            if (clipped)
                Clip(5, 2, 38, 57);
            else
                Clip(0, 0, 99, 59);
            Reset();
            BlitUniformRows(rows, ours);
            blit(full, theirs, 0, 0, 0, 0, full->w, full->h);
            EXPECT_EQ(Differences(ours, theirs), 0) << height << " rows" << (clipped ? " clipped" : "");
            EXPECT_NE(Differences(ours, field), 0) << "nothing was drawn";
            // Only some rows: inside, starting above the top, ending below the bottom, empty.
            const int ranges[][2] = {{1, 2}, {5, 17}, {-3, 2}, {40, 500}, {10, 10}, {12, 4}};
            for (const auto& r : ranges) {
                Reset();
                BlitUniformRows(rows, ours, r[0], r[1]);
                const int top = std::max(r[0], 0), bottom = std::min(r[1], rows->h);
                if (top < bottom)
                    blit(full, theirs, 0, top, 0, top, full->w, bottom - top);
                EXPECT_EQ(Differences(ours, theirs), 0) << height << " rows, rows " << r[0] << " to " << r[1]
                                                        << (clipped ? " clipped" : "");
            }
            destroy_bitmap(rows);
            destroy_bitmap(full);
        }
}

// A column the fast rows do not take (24-bit) goes through Allegro: the same pixels as its blits of
// the full-width picture, converted, with the masked copy over them.
TEST_P(Blit, UniformRowsOfAnotherFormatMatchAllegrosCopies)
{
    BITMAP* rows = create_bitmap_ex(24, 1, 50);
    BITMAP* full = create_bitmap_ex(24, ours->w, 50);
    for (int y = 0; y < rows->h; ++y) {
        const int colour = makecol_depth(24, int(rng() & 255), int(rng() & 255), int(rng() & 255));
        putpixel(rows, 0, y, colour);
        hline(full, 0, y, full->w - 1, colour);
    }
    Reset();  // to the right edge
    BlitUniformRows(rows, ours, 3, 40);
    blit(full, theirs, 0, 3, 0, 3, full->w, 37);
    EXPECT_EQ(Differences(ours, theirs), 0) << "rows 3 to 40";
    EXPECT_NE(Differences(ours, field), 0) << "nothing was drawn";
    BITMAP* src = Random(37, 23, rng, true);
    Clip(5, 2, 38, 57);
    Reset();
    MaskedBlitOverUniformRows(src, rows, ours, 2, 1, 4, 30, 30, 22);  // runs past the column's end
    blit(full, theirs, 4, 30, 4, 30, 30, 20);
    masked_blit(src, theirs, 2, 1, 4, 30, 30, 22);
    EXPECT_EQ(Differences(ours, theirs), 0) << "far hills over the rows";
    destroy_bitmap(src);
    destroy_bitmap(rows);
    destroy_bitmap(full);
}

// The frame shown larger: every pixel of the source an N x N block of the target and nothing else
// touched, checked against that definition pixel by pixel, with the picture placed whole, cut
// mid-block on every side by the target's edges and by a clip rectangle; at N = 1 the plain blit.
// The flip's copy: one block copy where both frames are gapless and wholly writable, Allegro's blit
// everywhere else. Each case against blit onto the same starting pixels; a target inside a larger
// bitmap must leave the rest of that bitmap alone.
TEST(WholeBlit, MatchesAllegrosBlit)
{
    HeadlessStart();
    std::mt19937 rng(7);
    struct Case {
        const char* name;
        int srcW, srcH, dstW, dstH, w, h;
        bool srcInside, dstInside;
        int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;  // pixels cut off each side
    };
    const Case cases[] = {
        {"the frame", 640, 480, 640, 480, 640, 480, false, false},
        {"a small frame", 37, 5, 37, 5, 37, 5, false, false},
        {"a clipped target", 64, 40, 64, 40, 64, 40, false, false, 3, 4, 5, 7},
        {"a target clipped on the left", 64, 40, 64, 40, 64, 40, false, false, 3, 0, 0, 0},
        {"a target clipped at the top", 64, 40, 64, 40, 64, 40, false, false, 0, 2, 0, 0},
        {"a target clipped on the right", 64, 40, 64, 40, 64, 40, false, false, 0, 0, 4, 0},
        {"a target clipped at the bottom", 64, 40, 64, 40, 64, 40, false, false, 0, 0, 0, 1},
        {"a target with gaps between its rows", 64, 40, 64, 40, 64, 40, false, true},
        {"a source with gaps between its rows", 64, 40, 64, 40, 64, 40, true, false},
        {"part of the frame", 64, 40, 64, 40, 50, 30, false, false},
        {"more than the frame", 64, 40, 64, 40, 80, 50, false, false},
        {"a wider source", 80, 40, 64, 40, 64, 40, false, false},
        {"a taller target", 64, 40, 64, 50, 64, 40, false, false},
    };
    for (const Case& c : cases) {
        BITMAP* srcOuter = Random(c.srcW + 9, c.srcH + 3, rng, false);
        BITMAP* src = c.srcInside ? create_sub_bitmap(srcOuter, 4, 1, c.srcW, c.srcH) : Random(c.srcW, c.srcH, rng, false);
        BITMAP* outer[2];
        BITMAP* dst[2];
        BITMAP* start = Random(c.dstW + 9, c.dstH + 3, rng, false);
        for (int k = 0; k < 2; ++k) {
            outer[k] = create_bitmap(start->w, start->h);
            blit(start, outer[k], 0, 0, 0, 0, start->w, start->h);
            dst[k] = c.dstInside ? create_sub_bitmap(outer[k], 5, 2, c.dstW, c.dstH) : create_bitmap(c.dstW, c.dstH);
            if (!c.dstInside)
                blit(start, dst[k], 0, 0, 0, 0, c.dstW, c.dstH);
            set_clip_rect(dst[k], c.clipLeft, c.clipTop, c.dstW - 1 - c.clipRight, c.dstH - 1 - c.clipBottom);
        }
        WholeBlit(src, dst[0], c.w, c.h);
        blit(src, dst[1], 0, 0, 0, 0, c.w, c.h);
        set_clip_rect(dst[0], 0, 0, dst[0]->w - 1, dst[0]->h - 1);
        EXPECT_EQ(Differences(dst[0], dst[1]), 0) << c.name;
        EXPECT_NE(Differences(c.dstInside ? outer[0] : dst[0], start), 0) << c.name << ": nothing was copied";
        EXPECT_EQ(Differences(outer[0], outer[1]), 0) << c.name << ": the bitmap around the target";
        for (BITMAP* b : {src, srcOuter, start, dst[0], dst[1], outer[0], outer[1]})
            destroy_bitmap(b);
    }
}

TEST(ScaledBlit, EachPixelBecomesAnNxNBlock)
{
    HeadlessStart();
    std::mt19937 rng(7);
    BITMAP* src = Random(23, 17, rng, true);
    BITMAP* dst = create_bitmap(80, 60);
    BITMAP* before = create_bitmap(80, 60);
    const struct { int scale, dx, dy; int clip[4]; } rows[] = {
        {1, 3, 2, {0, 0, 79, 59}},
        {2, 0, 0, {0, 0, 79, 59}},
        {3, 5, 4, {0, 0, 79, 59}},
        {3, -7, -4, {0, 0, 79, 59}},   // left and top edges cut through blocks
        {4, 30, 20, {0, 0, 79, 59}},   // right and bottom cut by the target
        {3, 2, 1, {10, 7, 50, 38}},    // inside a clip rectangle, cut through blocks on all sides
        {2, 200, 0, {0, 0, 79, 59}},   // wholly outside
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("scale " + std::to_string(row.scale) + " at " + std::to_string(row.dx) + "," +
                     std::to_string(row.dy));
        for (int y = 0; y < dst->h; ++y)
            for (int x = 0; x < dst->w; ++x)
                reinterpret_cast<uint32_t*>(dst->line[y])[x] = rng();
        blit(dst, before, 0, 0, 0, 0, dst->w, dst->h);
        set_clip_rect(dst, row.clip[0], row.clip[1], row.clip[2], row.clip[3]);
        ScaledBlit(src, dst, row.scale, row.dx, row.dy);
        int wrong = 0, drawn = 0;
        for (int y = 0; y < dst->h; ++y)
            for (int x = 0; x < dst->w; ++x) {
                const int sx = x - row.dx, sy = y - row.dy;
                const bool inClip = x >= row.clip[0] && x <= row.clip[2] && y >= row.clip[1] && y <= row.clip[3];
                const bool inPicture = sx >= 0 && sy >= 0 && sx < src->w * row.scale && sy < src->h * row.scale;
                const uint32_t want = inClip && inPicture
                                          ? reinterpret_cast<uint32_t*>(src->line[sy / row.scale])[sx / row.scale]
                                          : reinterpret_cast<uint32_t*>(before->line[y])[x];
                wrong += reinterpret_cast<uint32_t*>(dst->line[y])[x] != want;
                drawn += inClip && inPicture;
            }
        EXPECT_EQ(wrong, 0);
        if (row.dx < dst->w) {
            EXPECT_GT(drawn, 0) << "the case draws nothing";
        }
    }
    destroy_bitmap(before);
    destroy_bitmap(dst);
    destroy_bitmap(src);
}

INSTANTIATE_TEST_SUITE_P(Paths, Blit, ::testing::Values(BlitPath::Baseline, BlitPath::Avx2, BlitPath::Avx512),
                         [](const ::testing::TestParamInfo<BlitPath>& i) {
                             return std::string(i.param == BlitPath::Avx512 ? "Avx512"
                                                : i.param == BlitPath::Avx2 ? "Avx2"
                                                                            : "Baseline");
                         });

}  // namespace
