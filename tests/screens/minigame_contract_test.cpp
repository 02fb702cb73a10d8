// What every caller of a minigame relies on, for both games: the title splash (its length, its
// content, deaf to the action button), Escape at the splash's end and during play, the processing list
// left as found, no button sampling of its own, the game's length by level, two games in a row alike,
// and a game that still runs and ends without its font or its images.
#include "tests/screens/minigame_support.h"

#include <cmath>

#include "minigames/killmario.h"
#include "minigames/stopdisk.h"

using namespace mgtest;

namespace {

template <class G>
struct Traits;

template <>
struct Traits<KILLMARIO> {
    static constexpr const char* kTitle = "KILL MARIO!";
    static int Rate(int level) { return 200 + 4 * level; }
    // The game's length in seconds at levels 1, 15, 30 and 255, to a tenth of a second.
    static constexpr double kLength[4] = {4.9, 3.8, 3.1, 0.8};
    // Presses (flips after the splash, at 16 ms) that change the game: the first knocks Mario off
    // at level 1, the others launch the rest of the fireballs, the last still flying at the end.
    static std::vector<int> BusyPresses() { return {7, 40, 295}; }
};

template <>
struct Traits<STOPDISK> {
    static constexpr const char* kTitle = "STOP THE DISK!!!";
    static int Rate(int level) { return 150 + 3 * level; }
    static constexpr double kLength[4] = {6.5, 5.1, 4.2, 1.1};
    static std::vector<int> BusyPresses() { return {20, 50}; }
};

// Everything a test wants to know about one game played under a script.
struct Played {
    bool won = false;
    int flips = 0;
    int firstPlay = -1;  // first flip whose frame shows the time
    std::vector<uint64_t> hashes;
};

enum Record { TIMER_ONLY, FRAMES };

template <class G>
Played Play(G& game, int level, FrameScript& script, Record record = FRAMES)
{
    Played p;
    script.Each([&p, record](int flip) {
        if (record == FRAMES)
            p.hashes.push_back(FrameHash(screen));
        if (p.firstPlay < 0 && TimerShown(screen))
            p.firstPlay = flip;
    });
    script.Install();
    game.LoadArt();
    p.won = game.PlayGame(level);
    game.ReleaseArt();
    p.flips = script.Flips();
    script.Uninstall();
    return p;
}

template <class G>
class MinigameContract : public MinigameTest {};

using Games = ::testing::Types<KILLMARIO, STOPDISK>;
class GameNames {
public:
    template <class T>
    static std::string GetName(int)
    {
        return std::is_same<T, KILLMARIO>::value ? "KillMario" : "StopTheDisk";
    }
};
TYPED_TEST_SUITE(MinigameContract, Games, GameNames);

TYPED_TEST(MinigameContract, SplashIsTheTitleAloneAndIgnoresTheActionButton)
{
    TypeParam game;
    FrameScript quiet;
    quiet.Capture(0).Capture(kSplash16 - 1).Limit(2000);
    const Played baseline = Play(game, 1, quiet);
    ASSERT_EQ(baseline.firstPlay, kSplash16);

    for (int flip : {0, kSplash16 - 1}) {
        BITMAP* f = quiet.Frame(flip);
        ASSERT_TRUE(f);
        // White text centred on x 320 with its top at 228, and nothing else on the screen.
        int left = 640, right = -1, top = 480, bottom = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (!(PixelAt(f, x, y) == Rgb{0, 0, 0})) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_GT(CountColour(f, 0, 0, 640, 480, Rgb{255, 255, 255}), 100) << "flip " << flip;
        EXPECT_NEAR((left + right) / 2.0, 320, 2) << "flip " << flip;
        EXPECT_GE(top, 228);
        EXPECT_LT(bottom, 228 + 24 + 4);
        EXPECT_GT(right - left, 60);
        if (this->HasFailure())
            SaveFrame(f, std::string("splash_") + Traits<TypeParam>::kTitle);
    }

    // Presses and a held button during the splash change nothing that follows.
    FrameScript pressed;
    pressed.Tap(5, KEY_SPACE).Hold(20, 40, KEY_ENTER).Tap(kSplash16 - 3, KEY_LCONTROL).Limit(2000);
    const Played busy = Play(game, 1, pressed);
    EXPECT_EQ(busy.won, baseline.won);
    EXPECT_EQ(busy.flips, baseline.flips);
    EXPECT_TRUE(busy.hashes == baseline.hashes);
}

TYPED_TEST(MinigameContract, SplashLastsOneSecondLessTheLoadingAndAtLeastOneFrame)
{
    struct Case { unsigned loadingMs; int splashFlips; };
    for (const Case c : {Case{0, kSplash16}, Case{500, 32}, Case{1000, 1}, Case{5000, 1}}) {
        SCOPED_TRACE(c.loadingMs);
        HeadlessReset();
        gameClock = c.loadingMs;  // the time LoadArt and the set-up took since the last flip
        TypeParam game;
        FrameScript script;
        script.Limit(2000);
        const Played p = Play(game, 1, script, TIMER_ONLY);
        EXPECT_EQ(p.firstPlay, c.splashFlips);
    }
}

TYPED_TEST(MinigameContract, EscapeReleaseEndsTheGameAtTheNextPassAndStaysAnEdge)
{
    struct Case { const char* name; int down, up; int flips; };
    const Case cases[] = {
        {"ReleasedByTheSplashsLastFlip", 30, kSplash16 - 1, kSplash16},  // no frame of play
        {"HeldIntoPlayReleasedLater", 30, 100, 101},
        {"PressedAndReleasedInPlay", 90, 95, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessReset();
        const std::vector<const VECTOR*> before = ProcessingList();
        TypeParam game;
        FrameScript script;
        script.Hold(c.down, c.up, KEY_ESC).Limit(2000);
        const Played p = Play(game, 1, script);
        EXPECT_FALSE(p.won);
        EXPECT_EQ(p.flips, c.flips);
        EXPECT_EQ(p.firstPlay, c.up < kSplash16 ? -1 : kSplash16);
        // No button sampling after the last flip: the release is still an edge for the caller.
        EXPECT_TRUE(ButtonEscapeUp());
        EXPECT_EQ(ProcessingList(), before);
        // back_buffer holds the frame the last flip showed.
        EXPECT_EQ(FrameHash(back_buffer), p.hashes.back());
    }
}

TYPED_TEST(MinigameContract, ProcessingListHoldsWhatItHeldBefore)
{
    VECTOR callerMoving, callerPaused;
    callerMoving.SetUPS(10);
    callerMoving.AddToProcessingList();
    callerPaused.SetUPS(10);  // taken off by the caller before the game: stays off and still
    const std::vector<const VECTOR*> before = ProcessingList();

    const int G = kSplash16;
    struct Case { const char* name; std::vector<int> presses; int escapeAt; };
    std::vector<Case> cases = {{"TimeRunsOut", {}, -1},
                               {"Played", Traits<TypeParam>::BusyPresses(), -1},
                               {"EscapeWhilePlaying", Traits<TypeParam>::BusyPresses(), G + 12},
                               {"EscapeRightAfterAPress", {3}, G + 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        callerMoving.SetValue(0);
        const unsigned start = gameClock;
        TypeParam game;
        FrameScript script;
        for (int p : c.presses)
            script.Tap(G + p, KEY_SPACE);
        if (c.escapeAt >= 0)
            script.Tap(c.escapeAt, KEY_ESC);
        script.Limit(2000);
        Play(game, 1, script, TIMER_ONLY);
        EXPECT_EQ(ProcessingList(), before);
        EXPECT_NEAR(callerMoving.GetValue(), 10 * (gameClock - start) / 1000.0, 1e-6);
        EXPECT_EQ(callerPaused.GetValue(), 0);
        EXPECT_FALSE(callerPaused.IsOnProcessingList());
    }
}

TYPED_TEST(MinigameContract, TwoGamesInARowPlayAlike)
{
    auto busyScript = [](FrameScript& s) {
        for (int p : Traits<TypeParam>::BusyPresses())
            s.Tap(kSplash16 + p, KEY_SPACE);
        s.Limit(2000);
    };
    TypeParam game;
    FrameScript s1, s2, s3;
    busyScript(s1);
    busyScript(s2);
    s3.Limit(2000);
    const Played first = Play(game, 1, s1);
    const Played second = Play(game, 1, s2);
    const Played idleAfter = Play(game, 1, s3);
    EXPECT_EQ(second.won, first.won);
    EXPECT_EQ(second.flips, first.flips);
    EXPECT_TRUE(second.hashes == first.hashes);

    TypeParam fresh;
    FrameScript s4;
    s4.Limit(2000);
    const Played idleFresh = Play(fresh, 1, s4);
    EXPECT_FALSE(idleFresh.won);
    EXPECT_EQ(idleAfter.won, idleFresh.won);
    EXPECT_EQ(idleAfter.flips, idleFresh.flips);
    EXPECT_TRUE(idleAfter.hashes == idleFresh.hashes);
}

TYPED_TEST(MinigameContract, LengthFollowsTheLevel)
{
    const unsigned stepMs = 5;
    const int levels[] = {1, 15, 30, 255, 400};
    double previous = 1e9;
    for (int i = 0; i < 5; ++i) {
        const int level = levels[i];
        SCOPED_TRACE(level);
        TypeParam game;
        FrameScript script(stepMs);
        script.Limit(4000);
        const Played p = Play(game, level, script, TIMER_ONLY);
        ASSERT_GT(p.firstPlay, 0);
        const double seconds = (p.flips - p.firstPlay) * stepMs / 1000.0;
        // The countdown starts at 1000 and the game ends once it is below 1.
        EXPECT_NEAR(seconds, 999.0 / Traits<TypeParam>::Rate(level), stepMs / 1000.0 + 1e-9);
        if (i < 4) {
            EXPECT_NEAR(seconds, Traits<TypeParam>::kLength[i], 0.05);
        }
        EXPECT_LT(seconds, previous);
        if (level >= 255) {
            EXPECT_LT(seconds, 1.5);
        }
        previous = seconds;
        EXPECT_FALSE(p.won);
    }
}

TYPED_TEST(MinigameContract, WithoutTheFontTheGameShowsBuiltInTextAndEnds)
{
    TypeParam withFont;
    FrameScript a;
    a.Limit(2000);
    const Played normal = Play(withFont, 1, a);

    this->TearDown();
    this->StartIn({"carbon.ttf"});
    TypeParam game;
    FrameScript b;
    b.Capture(10).Capture(kSplash16 + 10).Limit(2000);
    game.LoadArt();
    EXPECT_FALSE(game.font.Loaded());
    game.ReleaseArt();
    const Played p = Play(game, 1, b);
    EXPECT_EQ(p.flips, normal.flips);
    EXPECT_EQ(p.firstPlay, kSplash16);
    // The built-in font's title, centred at the splash's place.
    BITMAP* splash = b.Frame(10);
    ASSERT_TRUE(splash);
    EXPECT_GT(CountColour(splash, 200, 228, 440, 260, Rgb{255, 255, 255}), 50);
    EXPECT_EQ(CountOther(splash, 0, 0, 640, 228, Rgb{0, 0, 0}), 0);
    EXPECT_TRUE(TimerShown(b.Frame(kSplash16 + 10)));
    if (this->HasFailure())
        SaveFrame(splash, "splash_without_font");
}

TYPED_TEST(MinigameContract, WithoutImagesTheGameRunsAndEnds)
{
    TypeParam withArt;
    FrameScript a;
    a.Limit(2000);
    const Played normal = Play(withArt, 1, a);

    this->TearDown();
    this->StartIn({"mario1.bmp", "mario2.bmp", "marioplat.bmp", "bowsera.bmp", "bowserb.bmp", "fireball.bmp",
             "lava.bmp", "bridge.bmp", "fire.bmp", "disk.bmp", "arrow.bmp"});
    HangGuard(60);
    TypeParam game;
    FrameScript b;
    b.Tap(kSplash16 + 30, KEY_SPACE).Limit(2000);
    const Played p = Play(game, 1, b);
    alarm(0);
    EXPECT_EQ(p.firstPlay, kSplash16);
    EXPECT_GT(p.flips, kSplash16 + 31);
    EXPECT_LE(p.flips, normal.flips);
}

}  // namespace
