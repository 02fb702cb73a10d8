// The fast translucent draws give Allegro's own pixels: every alpha the game can pass, mask pixels
// left out, clipped at every edge, and the full-screen darkening of the game-over screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "core/blit.h"
#include "tests/harness/harness.h"

namespace {

BITMAP* Random(int w, int h, std::mt19937& rng, bool withMask)
{
    BITMAP* b = create_bitmap(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Text strips and sprites carry no alpha byte; random channels cover every borrow case.
            uint32_t c = rng() & 0xffffff;
            if (withMask && rng() % 3 == 0)
                c = MASK_COLOR_32;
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

class Blit : public ::testing::Test {
protected:
    void SetUp() override { HeadlessStart(); }
};

TEST_F(Blit, TransSpriteMatchesAllegroForEveryAlphaAndPlacement)
{
    std::mt19937 rng(42);
    BITMAP* field = Random(160, 120, rng, false);
    BITMAP* sprite = Random(50, 30, rng, true);
    BITMAP* ours = create_bitmap(160, 120);
    BITMAP* theirs = create_bitmap(160, 120);
    // Inside, and past each edge (the particles and strips run off the screen).
    const int places[][2] = {{10, 20}, {-20, 5}, {5, -12}, {140, 100}, {-60, 0}, {0, 119}};
    for (int alpha = -3; alpha <= 255; ++alpha)
        for (const auto& p : places) {
            blit(field, ours, 0, 0, 0, 0, 160, 120);
            blit(field, theirs, 0, 0, 0, 0, 160, 120);
            TransSprite(ours, sprite, p[0], p[1], alpha);
            if (alpha > 0) {
                set_trans_blender(255, 255, 255, alpha);
                draw_trans_sprite(theirs, sprite, p[0], p[1]);
            }
            ASSERT_EQ(Differences(ours, theirs), 0) << "alpha " << alpha << " at " << p[0] << "," << p[1];
        }
    // The clip rectangle of the target is honoured too.
    set_clip_rect(ours, 20, 10, 59, 39);
    set_clip_rect(theirs, 20, 10, 59, 39);
    blit(field, ours, 0, 0, 0, 0, 160, 120);
    blit(field, theirs, 0, 0, 0, 0, 160, 120);
    TransSprite(ours, sprite, 15, 5, 200);
    set_trans_blender(255, 255, 255, 200);
    draw_trans_sprite(theirs, sprite, 15, 5);
    EXPECT_EQ(Differences(ours, theirs), 0);
    EXPECT_NE(Differences(ours, field), 0) << "nothing was drawn inside the clip";
    for (BITMAP* b : {field, sprite, ours, theirs})
        destroy_bitmap(b);
}

TEST_F(Blit, DarkenMatchesABlackOverlayForEveryAlpha)
{
    std::mt19937 rng(7);
    BITMAP* scene = Random(640, 480, rng, true);  // magenta in the scene is darkened like any colour
    BITMAP* black = create_bitmap(640, 480);
    clear_to_color(black, makecol(0, 0, 0));
    BITMAP* ours = create_bitmap(640, 480);
    BITMAP* theirs = create_bitmap(640, 480);
    for (int alpha = -1; alpha <= 255; ++alpha) {
        blit(scene, ours, 0, 0, 0, 0, 640, 480);
        blit(scene, theirs, 0, 0, 0, 0, 640, 480);
        DarkenBitmap(ours, alpha);
        if (alpha > 0) {
            set_trans_blender(255, 255, 255, alpha);
            draw_trans_sprite(theirs, black, 0, 0);
        }
        ASSERT_EQ(Differences(ours, theirs), 0) << "alpha " << alpha;
    }
    for (BITMAP* b : {scene, black, ours, theirs})
        destroy_bitmap(b);
}

}  // namespace
