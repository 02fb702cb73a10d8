// Gore bursts: the random speeds in their order, the first drawn frame, opacity, the pull that grows
// per particle drawn, the lazy removal (one burst, two and three fading together), and ClearAll.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/graphics.h"
#include "core/timer.h"
#include "core/vector.h"
#include "tests/harness/harness.h"
#include "trollrun/trollrun.h"

namespace {

const Rgb kBackground{30, 60, 90};
const Rgb kGore{128, 0, 0};

void Step(unsigned ms)
{
    prevFlipTime = curFlipTime;
    curFlipTime += ms;
    UpdateAllVectors();
}

int RegisteredVectors()
{
    int n = 0;
    for (const VECTOR_LIST::VECTOR_NODE* node = AllVectors.Head(); node; node = node->next)
        ++n;
    return n;
}

std::vector<TROLLRUN::EXPLODER*> Bursts(const TROLLRUN::EXPLODERLIST& list)
{
    std::vector<TROLLRUN::EXPLODER*> all;
    for (TROLLRUN::EXPLODER* b = list.head; b; b = b->next)
        all.push_back(b);
    return all;
}

class Gore : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        baseline = RegisteredVectors();
        clear_to_color(back_buffer, makecol(kBackground.r, kBackground.g, kBackground.b));
    }
    int Drawn() { return CountOther(back_buffer, 0, 0, 640, 480, kBackground); }
    int baseline = 0;
    TROLLRUN::EXPLODERLIST list;
};

TEST_F(Gore, FortyParticlesTakeTwoRandomNumbersEachHorizontalFirst)
{
    srand(321);
    std::vector<int> r(80);
    for (int& v : r)
        v = rand();
    srand(321);
    list.AddExploder(1300, 310);
    ASSERT_EQ(Bursts(list).size(), 1u);
    TROLLRUN::EXPLODER* b = list.head;
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(b->particleX[i].GetValue(), 1300.0);
        EXPECT_EQ(b->particleY[i].GetValue(), 310.0);
        EXPECT_EQ(b->particleX[i].GetUPS(), 550 + r[2 * i] % 200) << i;
        EXPECT_EQ(b->particleY[i].GetUPS(), -(r[2 * i + 1] % 200) - 200) << i;
    }
    EXPECT_EQ(b->alpha.GetValue(), 255.0);
    EXPECT_EQ(b->alpha.GetUPS(), -128.0);
    EXPECT_EQ(b->gravity, 0.0);
    EXPECT_EQ(RegisteredVectors(), baseline + 81);
    ASSERT_NE(b->particleImage, nullptr);
    EXPECT_EQ(b->particleImage->w, 2);
    EXPECT_EQ(b->particleImage->h, 2);
    EXPECT_EQ(PixelAt(b->particleImage, 1, 1), kGore);
    // No bounds: a long step neither stops nor wraps anything.
    Step(3000);
    EXPECT_DOUBLE_EQ(b->particleX[0].GetValue(), 1300.0 + 3 * (550 + r[0] % 200));
    EXPECT_DOUBLE_EQ(b->alpha.GetValue(), 255.0 - 384.0);
}

TEST_F(Gore, EmptyListDrawsAndChangesNothing)
{
    list.DrawAndUpdateAll(0);
    list.ClearAll();
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(Drawn(), 0);
}

// Created in the frame of the smash, a burst is first drawn on its start point at full opacity,
// shifted left by the scroll; fading, it blends with what lies behind.
TEST_F(Gore, FirstFrameOnTheStartPointAtFullOpacityThenFading)
{
    list.AddExploder(1300, 310);
    list.DrawAndUpdateAll(1000);
    EXPECT_EQ(Drawn(), 4) << "all forty particles on one 2 x 2 spot";
    EXPECT_EQ(CountColour(back_buffer, 300, 310, 302, 312, kGore), 4);
    SaveFrame(back_buffer, "gore_first_frame");

    clear_to_color(back_buffer, makecol(kBackground.r, kBackground.g, kBackground.b));
    TROLLRUN::EXPLODER* b = list.head;
    for (int i = 0; i < 40; ++i) {
        b->particleX[i].SetValue(1300.0 + 3 * i);
        b->particleY[i].SetValue(200.0);
    }
    b->alpha.SetValue(128.9);  // whole part 128
    list.DrawAndUpdateAll(1000);
    const Rgb p = PixelAt(back_buffer, 300, 200);
    EXPECT_GT(p.r, kBackground.r);
    EXPECT_LT(p.r, kGore.r);
    EXPECT_LT(p.b, kBackground.b);
    EXPECT_GT(p.b, kGore.b);
    EXPECT_EQ(CountColour(back_buffer, 0, 0, 640, 480, p), 160) << "every particle at the same opacity";
}

// The pull grows by a quarter of the frame time per particle drawn, and its whole sum is added to each
// vertical speed: particle i gains (i + 1) quarters in the first pass and 40 + i + 1 in the second.
// It stands still while the burst is not drawn.
TEST_F(Gore, PullGrowsPerParticleAndIsAddedWhole)
{
    list.AddExploder(1300, 310);
    TROLLRUN::EXPLODER* b = list.head;
    double start[40];
    for (int i = 0; i < 40; ++i)
        start[i] = b->particleY[i].GetUPS();
    Step(20);  // a frame of 20 ms: each particle adds 0.005
    list.DrawAndUpdateAll(0);
    for (int i = 0; i < 40; ++i)
        EXPECT_NEAR(b->particleY[i].GetUPS(), start[i] + 0.005 * (i + 1), 1e-9) << i;
    EXPECT_NEAR(b->gravity, 0.2, 1e-12);
    Step(20);
    list.DrawAndUpdateAll(0);
    for (int i = 0; i < 40; ++i)
        EXPECT_NEAR(b->particleY[i].GetUPS(), start[i] + 0.005 * (i + 1) + 0.005 * (40 + i + 1), 1e-9) << i;
    const double g = b->gravity, up = b->particleY[7].GetUPS();
    Step(500);
    EXPECT_EQ(b->gravity, g);
    EXPECT_EQ(b->particleY[7].GetUPS(), up);
}

// One burst fading out frame by frame: drawn down to a whole-number alpha of 1 (seen on black), removed
// by the first pass that finds it at 0, with all 81 values off the processing list.
TEST_F(Gore, OneBurstIsRemovedByTheFirstPassThatFindsItFaded)
{
    list.AddExploder(100, 300);
    int flips = 0, removedAfter = -1;
    while (list.head) {
        const int alphaBefore = list.head->alpha.GetValueFloor();
        clear_to_color(back_buffer, 0);
        list.head->particleX[0].SetValue(100.0);  // keep one particle on the screen to watch it
        list.head->particleY[0].SetValue(300.0);
        list.DrawAndUpdateAll(0);
        const int drawn = CountOther(back_buffer, 90, 290, 110, 310, Rgb{0, 0, 0});
        if (alphaBefore > 0) {
            ASSERT_NE(list.head, nullptr) << "removed at alpha " << alphaBefore;
            EXPECT_GT(drawn, 0) << "alpha " << alphaBefore;
        } else {
            EXPECT_EQ(list.head, nullptr);
            EXPECT_EQ(drawn, 0);
            removedAfter = flips;
        }
        Step(16);
        ASSERT_LT(++flips, 200);
    }
    // 255 - 128 t drops below 1 after 1.984 s: the pass after the 125th flip of 16 ms removes it.
    EXPECT_EQ(removedAfter, 125);
    EXPECT_EQ(RegisteredVectors(), baseline);
}

// Bursts created in the same frame fade together: at most the head and the successor of each visited
// burst go per pass; the ones left are drawn once more with an alpha of 0 or below (nothing shows) and
// go in the following passes. Faded to a whole part of 0 and of -2.
TEST_F(Gore, BurstsFadingTogetherGoOverSeveralPasses)
{
    const struct { int count; std::vector<std::vector<int>> left; } rows[] = {
        {2, {{1}, {}}},             // the head goes; the second in the next pass
        {3, {{1}, {}}},             // the head, and the third as the second's successor
        {4, {{1, 3}, {3}, {}}},     // the second removes only the third; the fourth is visited next
    };
    for (double faded : {0.5, -2.5}) {
        for (const auto& row : rows) {
            for (int i = 0; i < row.count; ++i)
                list.AddExploder(100 + 10 * i, 300);
            const std::vector<TROLLRUN::EXPLODER*> made = Bursts(list);
            ASSERT_EQ(int(made.size()), row.count);
            Step(16);
            for (TROLLRUN::EXPLODER* b : made)
                b->alpha.SetValue(faded);
            for (size_t pass = 0; pass < row.left.size(); ++pass) {
                clear_to_color(back_buffer, makecol(kBackground.r, kBackground.g, kBackground.b));
                list.DrawAndUpdateAll(0);
                std::vector<TROLLRUN::EXPLODER*> want;
                for (int i : row.left[pass])
                    want.push_back(made[i]);
                EXPECT_EQ(Bursts(list), want) << row.count << " bursts at " << faded << ", pass " << pass;
                EXPECT_EQ(Drawn(), 0) << "an alpha of 0 or below draws nothing";
                EXPECT_EQ(RegisteredVectors(), baseline + 81 * int(want.size()));
                if (pass == 0) {
                    EXPECT_GT(made[1]->gravity, 0.0) << "the second was visited and drawn";
                }
            }
            list.ClearAll();
        }
    }
}

// A faded burst behind a live one goes by the successor check; the live head stays.
TEST_F(Gore, FadedSuccessorOfALiveHeadIsRemoved)
{
    list.AddExploder(100, 300);
    list.AddExploder(110, 300);
    list.AddExploder(120, 300);
    std::vector<TROLLRUN::EXPLODER*> made = Bursts(list);
    made[1]->alpha.SetValue(-3.0);
    list.DrawAndUpdateAll(0);
    ASSERT_EQ(Bursts(list), (std::vector<TROLLRUN::EXPLODER*>{made[0], made[2]}));
}

TEST_F(Gore, ClearAllLeavesNoValueOnTheProcessingList)
{
    for (int i = 0; i < 4; ++i)
        list.AddExploder(100 * i, 300);
    EXPECT_EQ(RegisteredVectors(), baseline + 4 * 81);
    list.ClearAll();
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(RegisteredVectors(), baseline);
    list.ClearAll();
    {
        TROLLRUN::EXPLODERLIST scoped;
        scoped.AddExploder(0, 0);
        scoped.AddExploder(0, 0);
    }
    EXPECT_EQ(RegisteredVectors(), baseline) << "the list's destructor clears it";
}

}  // namespace
