// The minigame interlude played frame by frame: what freezes and what keeps running, the sliding
// "MINIGAME!" banner and the verdict's count against the clock, peasants held still through it, and a
// lost minigame that leaves the world frozen into the game-over screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "core/input.h"
#include "core/timer.h"
#include "frontend/unlocks.h"
#include "tests/harness/harness.h"
#include "tests/screens/run_screens_support.h"
#include "trollrun/trollrun.h"

namespace {

const Rgb kMagenta{255, 0, 255};
const int kView = 500;  // the scroll position the tests freeze the world at

class Interlude : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        srand(7);
        folder = std::make_unique<GameFolder>(PK_GAME_DIR);
        run = std::make_unique<TROLLRUN>();
        SetUpRunWorld(*run);
        ASSERT_TRUE(run->bigFont.Loaded());
        run->scroll.SetValue(static_cast<double>(kView));
        // Every peasant far ahead, off the screen, unless a test places one.
        for (int i = 0; i < 10; ++i)
            run->SetPeasantLoc(i, kView + 2000 + 100 * i, -100.0);
    }
    void TearDown() override
    {
        HeadlessReset();
        run->DestroySprites();
        run.reset();
        folder.reset();
    }

    // The still scene as the screens draw it under their text.
    Bitmap Scene()
    {
        run->DrawScene();
        Bitmap copy(create_bitmap(640, 480));
        blit(back_buffer, copy.get(), 0, 0, 0, 0, 640, 480);
        return copy;
    }

    // Plays n frames of the running world, as the run's frame draws it.
    void PlayFrames(int n)
    {
        FrameScript script;
        script.Install();
        for (int i = 0; i < n; ++i) {
            run->DrawScene();
            FlipScreen();
        }
    }

    std::unique_ptr<GameFolder> folder;
    std::unique_ptr<TROLLRUN> run;
};

int FramesDiffer(BITMAP* a, BITMAP* b)
{
    int n = 0;
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 640; x += 2)
            if (!(PixelAt(a, x, y) == PixelAt(b, x, y)))
                ++n;
    return n;
}

// The clock the script gives, flip by flip, and a screen's local value stepped by it as the
// processing list steps it: by its speed times each flip's length, one flip after another.
struct Clock {
    unsigned stepMs;
    int longFlip;
    unsigned longMs;
    unsigned Step(int flip) const { return flip == longFlip ? longMs : stepMs; }
    // The whole part of the value at the drawing of each frame, while keep(whole part) holds.
    std::vector<int> Values(double start, double ups, const std::function<bool(int)>& keep) const
    {
        std::vector<int> out;
        double v = start;
        for (int f = 0; keep(static_cast<int>(v)); ++f) {
            out.push_back(static_cast<int>(v));
            v = v + ups * (Step(f) / 1000.0);
        }
        return out;
    }
    void Apply(FrameScript& script) const
    {
        script.StepMs(stepMs);
        if (longFlip >= 0)
            script.StepMsAt(longFlip, longMs);
    }
};

struct BannerCase {
    const char* name;
    Clock clock;
};
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }
class InterludeBanner : public Interlude, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(InterludeBanner, SlidesInFrom640AndStopsAt280OverTheFrozenScene)
{
    const Clock& clock = GetParam().clock;
    run->PauseAction();
    Bitmap scene = Scene();
    Bitmap word = ReferenceLine(run->bigFont, TEXT_LEFT, 0, "MINIGAME!", {255, 0, 0}, kMagenta, false);
    // Where the strip is drawn in each frame.
    std::vector<int> xs = clock.Values(640.0, -640.0, [](int v) { return v > -640; });
    for (int& x : xs)
        x = std::max(x, 280);
    FrameScript script;
    clock.Apply(script);
    for (size_t f = 0; f < xs.size(); ++f)
        script.Capture(static_cast<int>(f));
    script.Limit(static_cast<int>(xs.size()) + 5).Install();
    run->ScrollMiniGameAcrossScreen();
    ASSERT_EQ(script.Flips(), static_cast<int>(xs.size()));
    EXPECT_EQ(FramesDiffer(script.Frame(0), scene.get()), 0) << "the first frame shows a banner";
    for (size_t f = 0; f < xs.size(); ++f) {
        Bitmap want(create_bitmap(640, 480));
        blit(scene.get(), want.get(), 0, 0, 0, 0, 640, 480);
        masked_blit(word.get(), want.get(), 0, 0, xs[f], 222, 640, 36);
        ASSERT_EQ(FramesDiffer(script.Frame(static_cast<int>(f)), want.get()), 0)
            << "frame " << f << ": banner not at x " << xs[f];
    }
    SaveFrame(script.Frame(static_cast<int>(xs.size()) - 1), std::string("interlude_banner_") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, InterludeBanner,
    ::testing::Values(BannerCase{"steady16ms", {16, -1, 0}},        // two seconds, 125 frames
                      BannerCase{"longThirdFrame", {16, 2, 700}},   // jumps past 280 at once
                      BannerCase{"oneFrameOnly", {16, 0, 2500}}),   // still draws its first frame
    [](const ::testing::TestParamInfo<BannerCase>& i) { return std::string(i.param.name); });

struct VerdictCase {
    const char* name;
    bool won;
    Clock clock;
};
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }
class InterludeVerdict : public Interlude, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(InterludeVerdict, ShowsTheWordAt280AndCountsDownFromThree)
{
    const VerdictCase& c = GetParam();
    run->PauseAction();
    Bitmap scene = Scene();
    Bitmap word = c.won ? ReferenceLine(run->bigFont, TEXT_LEFT, 0, "WINNER!", {255, 0, 0}, kMagenta, false)
                        : ReferenceLine(run->bigFont, TEXT_LEFT, 0, "NO GOOD", {0, 0, 100}, kMagenta, false);
    const std::vector<int> counts = c.clock.Values(3.99, -3.0, [](int v) { return v > 0; });
    ASSERT_EQ(counts.front(), 3);
    FrameScript script;
    c.clock.Apply(script);
    for (size_t f = 0; f < counts.size(); ++f)
        script.Capture(static_cast<int>(f));
    script.Limit(static_cast<int>(counts.size()) + 5).Install();
    run->ShowWinnerLoser(c.won);
    ASSERT_EQ(script.Flips(), static_cast<int>(counts.size()));
    for (size_t f = 0; f < counts.size(); ++f) {
        Bitmap want(create_bitmap(640, 480));
        blit(scene.get(), want.get(), 0, 0, 0, 0, 640, 480);
        masked_blit(word.get(), want.get(), 0, 0, 280, 222, 640, 36);
        Bitmap digit = ReferenceLine(run->bigFont, TEXT_CENTRE, 320, std::to_string(counts[f]), {0, 0, 0},
                                     kMagenta, false);
        masked_blit(digit.get(), want.get(), 0, 0, 0, 250, 640, 36);
        ASSERT_EQ(FramesDiffer(script.Frame(static_cast<int>(f)), want.get()), 0)
            << "frame " << f << " should show " << counts[f];
    }
    SaveFrame(script.Frame(0), std::string("interlude_verdict_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, InterludeVerdict,
    ::testing::Values(VerdictCase{"won16ms", true, {16, -1, 0}},         // 3, 2, 1 for 21 frames each
                      VerdictCase{"lost16ms", false, {16, -1, 0}},
                      VerdictCase{"lostSkipsTwo", false, {16, 20, 500}},  // 3 straight to 1
                      VerdictCase{"wonOneFrame", true, {16, 0, 4000}}),   // 3 once, then the end
    [](const ::testing::TestParamInfo<VerdictCase>& i) { return std::string(i.param.name); });

// What PauseAction takes off the processing list, what it leaves, and that ResumeAction puts back
// exactly the same; twice in a row is harmless either way.
TEST_F(Interlude, PauseFreezesTheWorldAndLeavesFadesAndBurstsRunning)
{
    run->SetPeasantLoc(0, kView + 300, -100.0);
    run->CollisionDetectPeasants();  // a smash: a burst, the HIT word, comboFade at 255
    ASSERT_FALSE(run->peasants[0].IsAlive());
    ASSERT_NE(run->exploders.head, nullptr);
    auto listSize = [] {
        int n = 0;
        for (auto* node = AllVectors.Head(); node; node = node->next)
            ++n;
        return n;
    };
    auto world = [&] {
        std::vector<VECTOR*> v{&run->scroll, &run->troll.animation};
        for (VECTOR& c : run->cloudX)
            v.push_back(&c);
        for (auto& p : run->peasants) {
            v.push_back(&p.position);
            v.push_back(&p.walkAnimation);
        }
        return v;
    };
    std::vector<VECTOR*> running{&run->comboFade, &run->banner.fade, &run->exploders.head->alpha};
    for (VECTOR* v : running)
        ASSERT_TRUE(v->IsOnProcessingList());
    const int before = listSize();

    run->PauseAction();
    run->PauseAction();
    for (VECTOR* v : world())
        EXPECT_FALSE(v->IsOnProcessingList());
    for (VECTOR* v : running)
        EXPECT_TRUE(v->IsOnProcessingList());
    EXPECT_EQ(listSize(), before - 6 - 9 * 2) << "the smashed peasant's values were already off";

    run->ResumeAction();
    run->ResumeAction();
    for (VECTOR* v : world())
        EXPECT_TRUE(v->IsOnProcessingList()) << "smashed peasants come back too";
    for (VECTOR* v : running)
        EXPECT_TRUE(v->IsOnProcessingList());
    EXPECT_EQ(listSize(), before + 2);
}

// Through both screens the world stands still while the word, comboFade and the burst fade on.
TEST_F(Interlude, ASmashedPeasantLiesStillUntilResumeAndSlidesAfterIt)
{
    run->SetPeasantLoc(0, kView + 300, -100.0);
    run->CollisionDetectPeasants();
    ASSERT_FALSE(run->peasants[0].IsAlive());
    const int x0 = run->peasants[0].GetXLoc();
    const double cloud0 = run->cloudX[0].GetValue(), anim = run->troll.animation.GetValue();
    const double fade0 = run->banner.fade.GetValue(), combo0 = run->comboFade.GetValue();
    const double burst0 = run->exploders.head->alpha.GetValue();

    run->PauseAction();
    run->troll.SetUnattack();
    {
        FrameScript script;
        script.Limit(400).Install();
        run->ScrollMiniGameAcrossScreen();
        run->ShowWinnerLoser(true);
        EXPECT_GT(script.Flips(), 180);
    }
    EXPECT_EQ(run->peasants[0].GetXLoc(), x0);
    EXPECT_EQ(run->scroll.GetValueFloor(), kView);
    EXPECT_EQ(run->cloudX[0].GetValue(), cloud0);
    EXPECT_EQ(run->troll.animation.GetValue(), anim);
    EXPECT_LT(run->banner.fade.GetValue(), fade0);
    EXPECT_LT(run->comboFade.GetValue(), combo0);
    if (run->exploders.head) {
        EXPECT_NE(run->exploders.head->alpha.GetValue(), burst0);
    }

    run->ResumeAction();
    PlayFrames(50);  // 0.8 s at the walking speed of 100 pixels a second
    EXPECT_NEAR(run->peasants[0].GetXLoc(), x0 - 80, 1);
    EXPECT_FALSE(run->peasants[0].IsAlive());
    EXPECT_GT(run->scroll.GetValueFloor(), kView + 150);
}

// A peasant about to get past and one about to be respawned stay exactly where they are through
// both screens; once the world runs again the first is counted and the second respawned.
TEST_F(Interlude, NothingGetsPastOrIsRespawnedWhileFrozen)
{
    run->SetPeasantLoc(1, kView + 222, -100.0);  // 2 pixels before the troll's line
    run->SetPeasantLoc(2, kView - 69, -100.0);   // 1 pixel before being recycled
    run->peasants[2].SetEscaped();               // it got past long ago
    run->health = 200;
    run->PauseAction();
    {
        FrameScript script;
        script.Limit(400).Install();
        run->ScrollMiniGameAcrossScreen();
        run->ShowWinnerLoser(false);
    }
    EXPECT_EQ(run->misses, 0);
    EXPECT_EQ(run->health, 200);
    EXPECT_EQ(run->peasants[1].GetXLoc(), kView + 222);
    EXPECT_FALSE(run->peasants[1].GetEscaped());
    EXPECT_EQ(run->peasants[2].GetXLoc(), kView - 69);

    run->ResumeAction();
    PlayFrames(5);
    EXPECT_EQ(run->misses, 1);
    EXPECT_EQ(run->health, 170);
    EXPECT_GE(run->peasants[2].GetXLoc(), run->scroll.GetValueFloor() + 700) << "not respawned ahead";
}

// A whole run whose first minigame is lost at health 40: health falls to 0, the world is not resumed,
// and the game-over and results screens show it standing still.
TEST(InterludeRun, ALostMinigameAtHealth40LeavesTheWorldFrozenIntoTheGameOver)
{
    HeadlessStart();
    srand(11);
    GameFolder folder(PK_GAME_DIR);
    ChangeUnlock(false, false);
    TROLLRUN run;
    bool running = false, frozen = false;
    int afterRun = 0;
    std::vector<double> scrolls, clouds, walkers;
    FrameScript script;
    script.Tap(2, KEY_SPACE).Limit(20000);
    script.Each([&](int) {
        if (run.inPlay && run.scroll.IsOnProcessingList()) {
            running = true;
            run.health = 200;  // no smashing here: peasants that get past must not end the run first
        } else if (run.inPlay && running && !frozen) {
            frozen = true;  // the checkpoint has paused the world; the minigame has not been played
            run.health = 40;
        } else if (!run.inPlay && running) {
            scrolls.push_back(run.scroll.GetValue());
            clouds.push_back(run.cloudX[2].GetValue());
            walkers.push_back(run.peasants[5].position.GetValue());
            ++afterRun;
            key[KEY_SPACE] = afterRun == 160;  // a press that closes the results
        }
    });
    script.Install();
    run.DoTrollRun();
    ASSERT_TRUE(frozen) << "no checkpoint reached";
    EXPECT_LE(run.health, 0);
    EXPECT_EQ(run.nextMiniGameX, 1920 + 2560);
    ASSERT_GT(afterRun, 125) << "the game-over screen lasts about two seconds";
    EXPECT_FALSE(run.scroll.IsOnProcessingList());
    for (size_t i = 1; i < scrolls.size(); ++i) {
        ASSERT_EQ(scrolls[i], scrolls[0]) << "the scroll moved on flip " << i << " after the run";
        ASSERT_EQ(clouds[i], clouds[0]);
        ASSERT_EQ(walkers[i], walkers[0]);
    }
    HeadlessReset();
}

}  // namespace
