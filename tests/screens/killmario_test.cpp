// Kill Mario played frame by frame: the fireballs each level grants and their icons, one launch per
// press from the lowest free index, Bowser's pose, misses, the hit and what follows it (one sizzle,
// the platform frozen where it was, Mario's endless fall), Escape, the speeds by level, the scene's
// layout, and the tiling without its images.
#include "tests/screens/minigame_support.h"

#include <functional>

#include "minigames/killmario.h"

using namespace mgtest;

namespace {

const int G = kSplash16;  // first flip of play at 16 ms a flip
// A press sampled by flip G + 7 at level 1 sends a fireball that meets Mario on his first way down.
const int kHittingPress = G + 7;

class KillMario : public MinigameTest {
protected:
    // Plays one game; `each` runs at every flip after the game's own counters have looked.
    bool Play(FrameScript& script, int level, std::function<void(int)> each = nullptr)
    {
        PlayCounter breath(game.breathSound), sizzle(game.sizzleSound);
        script.Each([&](int flip) {
            breath.Look();
            sizzle.Look();
            if (each)
                each(flip);
        });
        script.Install();
        game.LoadArt();
        const bool won = game.PlayGame(level);
        breath.Look();
        sizzle.Look();
        breaths = breath.Count();
        sizzles = sizzle.Count();
        game.ReleaseArt();
        script.Uninstall();
        return won;
    }
    int Used() const
    {
        int mask = 0;
        for (int i = 0; i < 3; ++i)
            mask |= game.fireballs[i].used << i;
        return mask;
    }

    KILLMARIO game;
    int breaths = 0, sizzles = 0;
};

struct GrantCase {
    int level;
    int icons;  // bit i: the icon at x 500 + 40 i shows
};
void PrintTo(const GrantCase& c, std::ostream* os) { *os << "level " << c.level; }

class KillMarioGrants : public KillMario, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(KillMarioGrants, FireballsAndIconsByLevel)
{
    const GrantCase& c = GetParam();
    FrameScript script;
    script.Capture(G).Limit(1000);
    Play(script, c.level);
    BITMAP* first = script.Frame(G);
    ASSERT_TRUE(first);
    for (int i = 0; i < 3; ++i) {
        const bool shown = c.icons >> i & 1;
        SCOPED_TRACE(500 + 40 * i);
        EXPECT_EQ(DrawnAt(first, "fire.bmp", 500 + 40 * i, 10), shown);
        if (!shown) {
            EXPECT_TRUE(AllBlack(first, 500 + 40 * i, 10, 520 + 40 * i, 34));
        }
    }
    EXPECT_EQ(Used(), 7 & ~c.icons);  // nothing launched: used marks the fireballs not granted
}

INSTANTIATE_TEST_SUITE_P(Levels, KillMarioGrants,
                         ::testing::Values(GrantCase{1, 7}, GrantCase{14, 7}, GrantCase{15, 6},
                                           GrantCase{29, 6}, GrantCase{30, 4}, GrantCase{255, 4}),
                         [](const ::testing::TestParamInfo<GrantCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST_F(KillMario, EachPressLaunchesOneFireballFromTheLowestFreeIndex)
{
    struct Case { int level; std::vector<int> order; };
    for (const Case& c : {Case{1, {0, 1, 2}}, Case{15, {1, 2}}, Case{30, {2}}}) {
        SCOPED_TRACE(c.level);
        // A long hold, then three quick taps; the presses are sampled by these flips.
        const std::vector<int> presses = {G + 5, G + 60, G + 62, G + 64};
        FrameScript script;
        script.Hold(G + 5, G + 50, KEY_SPACE).Tap(G + 60, KEY_ENTER).Tap(G + 62, KEY_RSHIFT)
            .Tap(G + 64, KEY_SPACE).Limit(1000);
        std::map<int, int> usedAt;
        std::map<int, bool> fireballAtMouth;
        const int granted = 7 & ~(c.level >= 15 ? 1 : 0) & ~(c.level >= 30 ? 2 : 0);
        Play(script, c.level, [&](int flip) {
            usedAt[flip] = Used();
            fireballAtMouth[flip] = DrawnAt(screen, "fireball.bmp", 480, 250);
        });
        int expected = 7 & ~granted;
        size_t launched = 0;
        for (int p : presses) {
            // The pass after the sampling flip launches and draws the fireball at Bowser's mouth.
            if (launched < c.order.size())
                expected |= 1 << c.order[launched++];
            EXPECT_EQ(usedAt[p + 1], expected) << "press at " << p;
            EXPECT_EQ(fireballAtMouth[p + 1], usedAt[p + 1] != usedAt[p]) << "press at " << p;
        }
        EXPECT_EQ(usedAt[G + 49], usedAt[G + 6]) << "holding the button launched again";
        EXPECT_EQ(breaths, int(c.order.size()));
        HeadlessReset();
    }
}

TEST_F(KillMario, AllMissedIsALossAndBowserStillBreathesWithoutFireballs)
{
    // Launched while the platform takes Mario far from the fireballs' height when they arrive.
    FrameScript script;
    script.Tap(G + 49, KEY_SPACE).Tap(G + 87, KEY_SPACE).Tap(G + 199, KEY_SPACE)
        .Hold(G + 240, G + 260, KEY_SPACE).Capture(G + 220).Capture(G + 250).Capture(G + 261)
        .Limit(1000);
    std::vector<int> inFlightFlips;
    const bool won = Play(script, 1, [&](int flip) {
        if (game.fireballs[0].inFlight || game.fireballs[1].inFlight || game.fireballs[2].inFlight)
            inFlightFlips.push_back(flip);
    });
    EXPECT_FALSE(won);
    EXPECT_TRUE(game.mario.standing);
    EXPECT_EQ(breaths, 3);  // the held button launched nothing more
    EXPECT_EQ(sizzles, 0);
    EXPECT_EQ(Used(), 7);
    for (const KILLMARIO::FIREBALL& f : game.fireballs) {
        EXPECT_FALSE(f.inFlight);
        EXPECT_LT(f.x.GetValueFloor(), -Art("fireball.bmp")->w);  // gone past the left edge
        EXPECT_FALSE(f.x.IsOnProcessingList());
    }
    EXPECT_FALSE(inFlightFlips.empty());
    EXPECT_NEAR((script.Flips() - G) * 0.016, 999.0 / 204, 0.0161);  // played out to the end

    const int bowserY = 300 - Art("bowsera.bmp")->h;
    EXPECT_TRUE(DrawnAt(script.Frame(G + 220), "bowsera.bmp", 500, bowserY));
    EXPECT_TRUE(DrawnAt(script.Frame(G + 250), "bowserb.bmp", 500, bowserY));  // held
    EXPECT_TRUE(DrawnAt(script.Frame(G + 261), "bowsera.bmp", 500, bowserY));  // released
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(AllBlack(script.Frame(G + 220), 500 + 40 * i, 10, 520 + 40 * i, 34));
}

TEST_F(KillMario, EscapeEndsTheGameWonOnlyAfterAHit)
{
    struct Case { int escapeAt; bool won; };
    for (const Case c : {Case{G + 20, false}, Case{G + 60, true}}) {
        SCOPED_TRACE(c.escapeAt);
        FrameScript script;
        script.Tap(kHittingPress, KEY_SPACE).Tap(c.escapeAt, KEY_ESC).Limit(1000);
        EXPECT_EQ(Play(script, 1), c.won);
        EXPECT_EQ(script.Flips(), c.escapeAt + 2);
        EXPECT_EQ(sizzles, c.won ? 1 : 0);
        HeadlessReset();
    }
}

TEST_F(KillMario, OnlyTheFirstHitCountsAndMarioFallsWithoutEnd)
{
    // Two fireballs close behind each other both pass through Mario's box.
    FrameScript script;
    script.Tap(kHittingPress, KEY_SPACE).Tap(kHittingPress + 2, KEY_SPACE).Limit(1000);
    int hitFlip = -1, frozenY = 0;
    std::vector<double> fall;      // mario.y after each pass from the hit on
    std::vector<int> secondXs;     // where the second fireball was drawn once Mario was off
    bool marioDrawnWhereHeFell = true;
    double drawnY = 0;
    Play(script, 1, [&](int flip) {
        if (game.mario.standing)
            return;
        if (hitFlip < 0) {
            hitFlip = flip;
            frozenY = game.platform.y.GetValueFloor();
            EXPECT_EQ(game.mario.y, frozenY - Art("mario1.bmp")->h);  // starts where he stood
        } else if (drawnY < 480) {
            // Where no fireball is drawn over him, the frame shows him at the place of the fall.
            bool covered = false;
            for (const KILLMARIO::FIREBALL& f : game.fireballs)
                covered |= f.inFlight && f.x.GetValueFloor() < 170 && f.x.GetValueFloor() > 110;
            if (!covered)
                marioDrawnWhereHeFell &= DrawnAt(screen, "mario2.bmp", 140, int(drawnY));
        }
        drawnY = game.mario.y;  // where the next pass draws him
        fall.push_back(game.mario.y);
        if (game.fireballs[1].inFlight)
            secondXs.push_back(game.fireballs[1].x.GetValueFloor());
    });
    ASSERT_GE(hitFlip, 0);
    EXPECT_EQ(sizzles, 1);
    EXPECT_EQ(breaths, 2);
    EXPECT_TRUE(marioDrawnWhereHeFell);
    // Up first, then down for good: one turn, nothing started him again.
    int turns = 0;
    for (size_t i = 2; i < fall.size(); ++i)
        turns += (fall[i] - fall[i - 1] > 0) != (fall[i - 1] - fall[i - 2] > 0);
    EXPECT_EQ(turns, 1);
    EXPECT_LT(fall[1], fall[0]);
    EXPECT_GT(fall.back(), 2000);  // far below the screen: nothing stops him
    // The second fireball flew on through Mario's old place and off the screen.
    ASSERT_FALSE(secondXs.empty());
    EXPECT_LT(secondXs.back(), 0);
    EXPECT_FALSE(game.fireballs[1].inFlight);
    EXPECT_EQ(game.platform.y.GetValueFloor(), frozenY);
}

TEST_F(KillMario, HitFreezesThePlatformEvenBeyondItsTurningPoint)
{
    // The turning point moved up into the hit zone and a long frame carrying the platform past it:
    // the pass that turns the platform round also finds a fireball on Mario.
    FrameScript script;
    script.Capture(G + 250).Limit(1000);
    bool armed = false;
    int hitY = -1, firstFallFlip = -1;
    std::map<int, bool> fallingDrawn;
    Play(script, 1, [&](int flip) {
        if (flip == G)
            game.platform.bottom = 280;
        const double y = game.platform.y.GetValue();
        if (!armed && game.platform.y.GetUPS() > 0 && y >= 270 && y < 280) {
            armed = true;
            gameClock += 40;  // this flip takes 56 ms: about 14 pixels
            KILLMARIO::FIREBALL& f = game.fireballs[2];
            f.inFlight = f.used = true;
            f.x.SetValue(140);  // waiting on Mario, not moving
        }
        if (!game.mario.standing && hitY < 0) {
            hitY = game.platform.y.GetValueFloor();
            firstFallFlip = flip + 1;
            game.fireballs[2].x.SetValue(-100);  // out of the way: it leaves in the next pass
        }
        if (flip == firstFallFlip)
            fallingDrawn[flip] = DrawnAt(screen, "mario2.bmp", 140, hitY - Art("mario1.bmp")->h);
    });
    ASSERT_TRUE(armed);
    ASSERT_GT(hitY, 280) << "the hit did not come beyond the turning point";
    EXPECT_EQ(sizzles, 1);
    EXPECT_EQ(game.platform.y.GetValueFloor(), hitY);  // still there at the end
    EXPECT_FALSE(game.platform.y.IsOnProcessingList());
    EXPECT_TRUE(DrawnAt(script.Frame(G + 250), "marioplat.bmp", 100, hitY));
    EXPECT_TRUE(fallingDrawn[firstFallFlip]);
}

TEST_F(KillMario, SpeedsByLevelReadFromTheGame)
{
    struct Row { int level; double countdown, platform, fireball, jump, gravity; };
    const Row rows[] = {{1, 204, 254, 604, 304, 624},
                        {15, 260, 310, 660, 360, 960},
                        {30, 320, 370, 720, 420, 1320}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        FrameScript script;
        script.Tap(G + 3, KEY_SPACE).Limit(1000);
        double countdown = 0, platform = 0, fireball = 0, jump = 0, gravity = 0;
        KILLMARIO::FIREBALL* launched = nullptr;
        Play(script, r.level, [&](int flip) {
            if (flip < G)
                return;  // the splash: the object still holds the previous game
            if (flip == G) {
                countdown = -game.timeLeft.GetUPS();
                platform = game.platform.y.GetUPS();  // turned round at once: its first way is down
            }
            if (flip == G + 4)
                for (KILLMARIO::FIREBALL& f : game.fireballs)
                    if (f.inFlight) {
                        launched = &f;
                        fireball = -f.x.GetUPS();
                    }
            // Put the fireball onto Mario once he is at its height, for the hit's speeds.
            const int y = game.platform.y.GetValueFloor();
            if (launched && launched->inFlight && game.mario.standing && y > 255 && y < 290)
                launched->x.SetValue(140);
            if (!game.mario.standing && jump == 0) {
                jump = -game.mario.velocity.GetValue();
                gravity = game.mario.velocity.GetUPS();
            }
        });
        EXPECT_EQ(game.speedBonus, 4.0 * r.level);
        EXPECT_EQ(countdown, r.countdown);
        EXPECT_EQ(platform, r.platform);
        EXPECT_EQ(fireball, r.fireball);
        EXPECT_EQ(jump, r.jump);
        EXPECT_EQ(gravity, r.gravity);
        HeadlessReset();
    }
}

TEST_F(KillMario, FrameShowsTheSceneInItsPlacesAndLayers)
{
    FrameScript script;
    script.Tap(kHittingPress, KEY_SPACE).Limit(1000);
    int platformY = -1, fireballX = 0, timeLeft = 0;
    BITMAP* scene = create_bitmap(640, 480);
    BITMAP* overlap = create_bitmap(640, 480);
    int overlapX = 0, overlapY = 0;
    bool haveOverlap = false;
    Play(script, 1, [&](int flip) {
        // At the hook the values are those the frame just shown was drawn with.
        if (flip == G + 30) {
            blit(screen, scene, 0, 0, 0, 0, 640, 480);
            platformY = game.platform.y.GetValueFloor();
            fireballX = game.fireballs[0].x.GetValueFloor();
            timeLeft = game.timeLeft.GetValueFloor();
        }
        if (!haveOverlap && game.fireballs[0].inFlight && game.fireballs[0].x.GetValueFloor() < 160) {
            haveOverlap = true;  // the pass of the hit: the fireball on Mario
            blit(screen, overlap, 0, 0, 0, 0, 640, 480);
            overlapX = game.fireballs[0].x.GetValueFloor();
            overlapY = game.platform.y.GetValueFloor();
        }
    });
    ASSERT_GT(platformY, 0);
    const int lavaW = Art("lava.bmp")->w, lavaH = Art("lava.bmp")->h, bridgeW = Art("bridge.bmp")->w;
    for (int x = 0; x < 640; x += lavaW)
        EXPECT_TRUE(DrawnAt(scene, "lava.bmp", x, 480 - lavaH)) << "lava at " << x;
    for (int x = 400; x < 640; x += bridgeW)
        EXPECT_TRUE(DrawnAt(scene, "bridge.bmp", x, 300)) << "bridge at " << x;
    EXPECT_TRUE(AllBlack(scene, 0, 300, 400, 480 - lavaH));  // no bridge left of x 400
    EXPECT_TRUE(DrawnAt(scene, "bowsera.bmp", 500, 300 - Art("bowsera.bmp")->h));
    EXPECT_TRUE(DrawnAt(scene, "marioplat.bmp", 100, platformY));
    EXPECT_TRUE(DrawnAt(scene, "mario1.bmp", 140, platformY - Art("mario1.bmp")->h));
    EXPECT_TRUE(DrawnAt(scene, "fireball.bmp", fireballX, 250));
    EXPECT_FALSE(DrawnAt(scene, "fire.bmp", 500, 10));
    EXPECT_TRUE(DrawnAt(scene, "fire.bmp", 540, 10));
    EXPECT_TRUE(DrawnAt(scene, "fire.bmp", 580, 10));
    EXPECT_TRUE(TimerReads(scene, timeLeft));

    ASSERT_TRUE(haveOverlap);
    EXPECT_TRUE(DrawnAt(overlap, "fireball.bmp", overlapX, 250));  // over Mario
    EXPECT_GT(Mismatches(overlap, Art("mario1.bmp"), 140, overlapY - Art("mario1.bmp")->h), 0);
    if (HasFailure()) {
        SaveFrame(scene, "killmario_scene");
        SaveFrame(overlap, "killmario_overlap");
    }
    destroy_bitmap(scene);
    destroy_bitmap(overlap);
}

TEST_F(KillMario, MissingTilesStopTheTiling)
{
    struct Case { const char* missing; bool lava, bridge; };
    for (const Case& c : {Case{"lava.bmp", false, true}, Case{"bridge.bmp", true, false}}) {
        SCOPED_TRACE(c.missing);
        TearDown();
        StartIn({c.missing}, false);
        HangGuard(30);
        FrameScript script;
        script.Capture(G + 5).Limit(1000);
        Play(script, 1);
        alarm(0);
        BITMAP* f = script.Frame(G + 5);
        ASSERT_TRUE(f);
        EXPECT_EQ(DrawnAt(f, "lava.bmp", 0, 480 - Art("lava.bmp")->h), c.lava);
        EXPECT_EQ(DrawnAt(f, "bridge.bmp", 400, 300), c.bridge);
        if (!c.lava) {
            EXPECT_TRUE(AllBlack(f, 0, 480 - Art("lava.bmp")->h, 640, 480));
        }
        if (!c.bridge) {
            EXPECT_TRUE(AllBlack(f, 400, 300, 640, 330));
        }
    }
}

// Each pass clears only the boxes the pass before drew, and not what lies inside the lava's row. Every
// frame is the one a full clear gives, from the first (over the splash's title) through the platform's
// ride, three launches with Bowser breathing while the button is held, the icons going, the hit and
// Mario's fall; with every moving picture replaced by opaque noise of its size, and with the game's art.
TEST_F(KillMario, FramesMatchFramesDrawnOnAFullyClearedBuffer)
{
    const char* moving[] = {"mario1.bmp", "mario2.bmp", "marioplat.bmp", "bowsera.bmp", "bowserb.bmp",
                            "fireball.bmp", "fire.bmp"};
    for (bool noise : {true, false}) {
        SCOPED_TRACE(noise ? "noise" : "the game's art");
        folder.reset();
        folder = std::make_unique<GameFolder>(PK_GAME_DIR, noise ? std::vector<std::string>(moving, moving + 7)
                                                                 : std::vector<std::string>{});
        if (noise)
            for (unsigned i = 0; i < 7; ++i)
                WriteNoise(moving[i], Art(moving[i])->w, Art(moving[i])->h, 10 + i);
        bool won = false;
        const FullClearComparison r = CompareWithFullClears(
            [](FrameScript& s) {
                s.Hold(kHittingPress, kHittingPress + 6, KEY_SPACE).Tap(G + 30, KEY_SPACE).Tap(G + 50, KEY_SPACE);
                s.Limit(600);
            },
            [&] {
                game.LoadArt();
                won = game.PlayGame(1);
                game.ReleaseArt();
            },
            "killmario_partial_clear");
        EXPECT_TRUE(won) << "Mario was not hit: his fall was not drawn";
        EXPECT_GT(r.played.size(), size_t(G + 200));
        EXPECT_EQ(r.firstDiffering, -1);
    }
}

}  // namespace
