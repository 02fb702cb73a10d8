// The ten peasants: spawning and the random placement, getting past the troll (the health rule,
// counted once, never after a smash, only in play), recycling beyond the left edge, the walk cycle,
// pausing, and where and how each one is drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/graphics.h"
#include "core/timer.h"
#include "core/vector.h"
#include "tests/harness/harness.h"
#include "trollrun/trollrun.h"

namespace {

const char* const kWords[] = {"HIT", "MISS", "BAD"};

// Steps every registered VECTOR by one frame of `ms` milliseconds, as FlipScreen does.
void Step(unsigned ms)
{
    prevFlipTime = curFlipTime;
    curFlipTime += ms;
    UpdateAllVectors();
}

class Peasants : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        run.inPlay = true;
        run.health = 200;
        run.scroll.SetValue(1000);
        for (int i = 0; i < 10; ++i)
            run.SetPeasantLoc(i, 3000 + 10 * i, -100.0);  // ahead, nowhere near the troll
    }
    TROLLRUN run;
};

struct EscapeCase {
    const char* name;
    int s, x, health;
    bool escapes;
    int healthAfter;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class PeasantEscape : public Peasants, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(PeasantEscape, GettingPastCostsHealthAndBreaksTheCombo)
{
    const EscapeCase& c = GetParam();
    run.scroll.SetValue(c.s);
    run.SetPeasantLoc(4, c.x, -100.0);
    run.health = c.health;
    run.combo = 12;
    run.misses = 3;
    run.banner.text = 0;
    run.DrawAllPeasants();
    EXPECT_EQ(run.health, c.healthAfter);
    EXPECT_EQ(run.misses, c.escapes ? 4 : 3);
    EXPECT_EQ(run.combo, c.escapes ? 0 : 12);
    EXPECT_EQ(run.peasants[4].GetEscaped(), c.escapes);
    EXPECT_STREQ(kWords[run.banner.text], c.escapes ? "MISS" : "HIT");
    if (c.escapes) {
        EXPECT_EQ(run.banner.fade.GetValue(), 255.0);
    }
    EXPECT_TRUE(run.peasants[4].IsAlive()) << "a peasant that got past keeps walking";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeasantEscape,
    ::testing::Values(EscapeCase{"Health200", 1000, 1219, 200, true, 170},
                      EscapeCase{"Health60LeavesThirty", 1000, 1219, 60, true, 30},
                      EscapeCase{"Health59EndsTheRun", 1000, 1219, 59, true, 0},
                      EscapeCase{"Health30EndsTheRun", 1000, 1219, 30, true, 0},
                      EscapeCase{"Health20", 1000, 1219, 20, true, 0},
                      EscapeCase{"OnTheTrollsEdgeNotYet", 1000, 1220, 200, false, 200},
                      EscapeCase{"RunInLineIsScreen220", -300, 219, 200, true, 170},
                      EscapeCase{"RunInOnTheLineNotYet", -300, 220, 200, false, 200}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

TEST_F(Peasants, GettingPastIsCountedOnce)
{
    run.SetPeasantLoc(2, 1100, -100.0);
    for (int frame = 0; frame < 5; ++frame) {
        run.DrawAllPeasants();
        Step(16);
    }
    EXPECT_EQ(run.misses, 1);
    EXPECT_EQ(run.health, 170);
}

TEST_F(Peasants, ASmashedPeasantNeverGetsPast)
{
    run.SetPeasantLoc(2, 1100, -100.0);
    run.peasants[2].DestroyPeasant();
    run.DrawAllPeasants();
    EXPECT_EQ(run.misses, 0);
    EXPECT_EQ(run.health, 200);
}

TEST_F(Peasants, NothingIsCountedOutOfPlay)
{
    run.inPlay = false;
    run.SetPeasantLoc(2, 1100, -100.0);
    run.DrawAllPeasants();
    EXPECT_EQ(run.misses, 0);
    EXPECT_EQ(run.health, 200);
    EXPECT_FALSE(run.peasants[2].GetEscaped());
}

// Recycled once more than 70 pixels beyond the left edge, 800 to 1599 right of it, with the random
// numbers drawn in peasant order; every peasant passes the escape test before it is recycled.
TEST_F(Peasants, RecycledOnlyPastSeventyPixelsLeftOfTheEdge)
{
    const struct { int s, x; bool recycled; } rows[] = {
        {1000, 930, false}, {1000, 929, true}, {-250, -70, false}, {-250, -71, true}, {5000, 100, true},
    };
    for (const auto& row : rows) {
        const int v = row.s < 0 ? 0 : row.s;
        run.scroll.SetValue(row.s);
        for (int i = 0; i < 10; ++i)
            run.SetPeasantLoc(i, v + 3000, -100.0);
        run.SetPeasantLoc(1, row.x, -100.0);
        run.SetPeasantLoc(6, row.x, -100.0);
        run.peasants[1].DestroyPeasant();  // smashed and lying there
        run.misses = 0;
        srand(4242);
        const int first = rand() % 800 + v + 800;
        const int second = rand() % 800 + v + 800;
        srand(4242);
        run.DrawAllPeasants();
        EXPECT_EQ(run.misses, 1) << "the walking one got past first";
        for (int i : {1, 6}) {
            TROLLRUN::PEASANT& p = run.peasants[i];
            if (row.recycled) {
                EXPECT_EQ(p.GetXLoc(), i == 1 ? first : second) << "s " << row.s << " x " << row.x;
                EXPECT_TRUE(p.IsAlive());
                EXPECT_TRUE(p.active);
                EXPECT_FALSE(p.GetEscaped());
                EXPECT_TRUE(p.position.IsOnProcessingList());
                EXPECT_EQ(p.position.GetUPS(), -100.0);
            } else {
                EXPECT_EQ(p.GetXLoc(), row.x) << "s " << row.s;
            }
        }
        const int next = rand();
        srand(4242);
        for (int k = 0; k < (row.recycled ? 2 : 0); ++k)
            rand();
        EXPECT_EQ(next, rand()) << "one random number per recycled peasant, s " << row.s;
    }
}

// Every run starts with all ten linked to the run's images and walking in from 700 to 1399, the random
// numbers taken in index order.
TEST_F(Peasants, InitPeasantsPlacesAllTenAheadInIndexOrder)
{
    run.peasants[5].DestroyPeasant();
    run.peasants[7].Animate(false);
    srand(99);
    int expected[10];
    for (int& x : expected)
        x = rand() % 700 + 700;
    srand(99);
    run.InitPeasants();
    for (int i = 0; i < 10; ++i) {
        TROLLRUN::PEASANT& p = run.peasants[i];
        EXPECT_EQ(p.GetXLoc(), expected[i]) << i;
        EXPECT_EQ(p.walkFrameA, &run.peasantSprite1);
        EXPECT_EQ(p.walkFrameB, &run.peasantSprite2);
        EXPECT_EQ(p.smashedFrame, &run.peasantSprite3);
        EXPECT_TRUE(p.active && p.IsAlive() && !p.GetEscaped()) << i;
        EXPECT_EQ(p.position.GetUPS(), -100.0);
        EXPECT_TRUE(p.position.IsOnProcessingList() && p.walkAnimation.IsOnProcessingList()) << i;
    }
}

// The walk cycle 0 up to 2 at 10 per second, wrapping back by 2; walking at 100 pixels per second.
TEST_F(Peasants, WalksLeftAndCyclesItsTwoFrames)
{
    run.SetPeasantLoc(0, 2000, -100.0);
    TROLLRUN::PEASANT& p = run.peasants[0];
    const struct { unsigned ms; double cycle; int x; } steps[] = {
        {100, 1.0, 1990}, {50, 1.5, 1985}, {100, 0.5, 1975}, {250, 1.0, 1950}};
    for (const auto& st : steps) {
        Step(st.ms);
        EXPECT_NEAR(p.walkAnimation.GetValue(), st.cycle, 1e-9);
        EXPECT_NEAR(p.position.GetValue(), st.x, 1e-9);
    }
}

TEST_F(Peasants, SmashedPeasantLiesStillAndComesBackAliveWhenSpawned)
{
    TROLLRUN::PEASANT& p = run.peasants[0];
    run.SetPeasantLoc(0, 2000, -100.0);
    p.DestroyPeasant();
    EXPECT_FALSE(p.IsAlive());
    EXPECT_FALSE(p.active);
    EXPECT_TRUE(p.GetEscaped());
    Step(500);
    EXPECT_EQ(p.GetXLoc(), 2000);
    p.DestroyPeasant();  // again: nothing changes
    EXPECT_FALSE(p.position.IsOnProcessingList());
    run.SetPeasantLoc(0, 1500, -100.0);
    EXPECT_TRUE(p.IsAlive() && p.active && !p.GetEscaped());
    Step(500);
    EXPECT_EQ(p.GetXLoc(), 1450);
}

// Pausing stops and resuming starts both values whatever the state, smashed peasants included.
TEST_F(Peasants, AnimatePausesAndResumesBothValues)
{
    TROLLRUN::PEASANT& p = run.peasants[0];
    p.DestroyPeasant();
    p.Animate(true);
    EXPECT_TRUE(p.position.IsOnProcessingList());
    EXPECT_TRUE(p.walkAnimation.IsOnProcessingList());
    Step(100);
    EXPECT_EQ(p.GetXLoc(), 2990) << "a resumed smashed peasant slides at walking speed";
    p.Animate(false);
    EXPECT_FALSE(p.position.IsOnProcessingList());
    EXPECT_FALSE(p.walkAnimation.IsOnProcessingList());
    Step(100);
    EXPECT_EQ(p.GetXLoc(), 2990);
}

// Drawing, with small one-colour images in place of the art: which image, where and how tilted.
class PeasantDrawing : public Peasants {
protected:
    void SetUp() override
    {
        Peasants::SetUp();
        char cwd[4096];
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        dir = std::string(cwd) + "/peasant-art-" + std::to_string(getpid());
        ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
        MakeImage(run.peasantSprite1, "a", kA, images[0]);
        MakeImage(run.peasantSprite2, "b", kB, images[1]);
        MakeImage(run.peasantSprite3, "c", kC, images[2]);
        run.InitPeasants();
        for (int i = 0; i < 10; ++i)
            run.SetPeasantLoc(i, 9000, -100.0);  // off the screen
        clear_to_color(back_buffer, makecol(10, 10, 10));
    }
    void TearDown() override
    {
        for (BITMAP* b : images)
            if (b)
                destroy_bitmap(b);
        system(("rm -rf '" + dir + "'").c_str());
    }
    // A 20 x 40 image in one colour with a magenta corner, so a turn shows.
    void MakeImage(SPRITE& sprite, const char* name, Rgb c, BITMAP*& copy)
    {
        BITMAP* b = create_bitmap(20, 40);
        clear_to_color(b, makecol(c.r, c.g, c.b));
        rectfill(b, 0, 0, 6, 6, makecol(255, 0, 255));
        const std::string path = dir + "/" + name + ".bmp";
        save_bitmap(path.c_str(), b, nullptr);
        sprite.LoadImage(path.c_str());
        ASSERT_EQ(sprite.GetWidth(), 20) << path;
        copy = b;
    }
    int Count(Rgb c) { return CountColour(back_buffer, 0, 0, 640, 480, c); }

    const Rgb kA{200, 0, 0}, kB{0, 200, 0}, kC{0, 0, 200};
    std::string dir;
    BITMAP* images[3] = {nullptr, nullptr, nullptr};
};

TEST_F(PeasantDrawing, WalkFramesByTheCycleAndTheSmashedImage)
{
    const struct { double cycle; bool smash; Rgb shown; } rows[] = {
        {0.0, false, kA}, {0.99, false, kA}, {-1.5, false, kA}, {1.0, false, kB}, {1.9, false, kB},
        {1.5, true, kC},
    };
    for (const auto& row : rows) {
        clear_to_color(back_buffer, makecol(10, 10, 10));
        run.SetPeasantLoc(3, 1300, -100.0);
        run.peasants[3].walkAnimation.SetValue(row.cycle);
        if (row.smash)
            run.peasants[3].DestroyPeasant();
        run.DrawAllPeasants();
        EXPECT_GT(Count(row.shown), 600) << "cycle " << row.cycle;
        EXPECT_EQ(Count(kA) + Count(kB) + Count(kC), Count(row.shown)) << "one image only, cycle " << row.cycle;
    }
    // Neither walking nor smashed: nothing.
    clear_to_color(back_buffer, makecol(10, 10, 10));
    run.peasants[3].active = false;
    run.peasants[3].smashed = false;
    run.DrawAllPeasants();
    EXPECT_EQ(Count(kA) + Count(kB) + Count(kC), 0);
}

// Drawn at world x - v, 78 above the hill 30 pixels right of the left edge, tilted by the hill there;
// during the run-in v is 0. Checked against the same image turned there, over a whole hill period.
TEST_F(PeasantDrawing, PlacedAndTiltedByTheGroundUnderItsFeet)
{
    std::vector<std::pair<int, int>> places;  // (s, world x)
    for (int s = 1000; s < 1000 + 1280; s += 40)
        places.push_back({s, s + 300});
    for (int x = 60; x < 600; x += 60)
        places.push_back({-300, x});
    BITMAP* expected = create_bitmap(640, 480);
    run.inPlay = false;
    for (const auto& place : places) {
        const int s = place.first, x = place.second, v = s < 0 ? 0 : s;
        run.scroll.SetValue(s);
        run.SetPeasantLoc(3, x, -100.0);
        clear_to_color(back_buffer, makecol(10, 10, 10));
        run.DrawAllPeasants();
        clear_to_color(expected, makecol(10, 10, 10));
        rotate_sprite(expected, images[0], x - v, CalculateYFromSineHill(x + 30) - 78,
                      ftofix(CalculateTangentAngleForX(x + 30)));
        int differing = 0;
        for (int y = 0; y < 480; ++y)
            for (int px = 0; px < 640; ++px)
                if (getpixel(expected, px, y) != getpixel(back_buffer, px, y))
                    ++differing;
        EXPECT_EQ(differing, 0) << "s " << s << " world x " << x;
        if (differing)
            SaveFrame(back_buffer, "peasant_place_" + std::to_string(x));
    }
    destroy_bitmap(expected);
}

}  // namespace
