// Stop the Disk played frame by frame: which first press wins (the whole angle before the pass's
// reduction), what later presses and Escape do, the game's length with and without a press, and
// what the frames show: the turning disk, the arrow pushed from x 400 to 380, the time.
#include "tests/screens/minigame_support.h"

#include <cmath>

#include "minigames/stopdisk.h"

using namespace mgtest;

namespace {

const int G = kSplash16;  // first flip of play at 16 ms a flip

int DiskSpeed(int level) { return std::min(7 * level + 150, 500) + 150; }
int CountdownRate(int level) { return 150 + 3 * level; }

class StopTheDisk : public MinigameTest {
protected:
    // Plays one game and counts its clicks.
    bool Play(FrameScript& script, int level)
    {
        PlayCounter clicks(game.clickSound);
        script.Each([&](int) { clicks.Look(); });
        script.Install();
        game.LoadArt();
        const bool won = game.PlayGame(level);
        clicks.Look();
        clickCount = clicks.Count();
        game.ReleaseArt();
        script.Uninstall();
        return won;
    }

    STOPDISK game;
    int clickCount = 0;
};

struct PressCase {
    const char* name;
    int level;
    int angle;        // whole angle the first press's pass finds; -1 no press, -2 the splash's last flip
    int secondPress;  // flips after the first press for another press, 0 for none
    int escape;       // flips after the first press (or after the start of play) for an Escape tap, 0 none
    bool won;
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class StopTheDiskPresses : public StopTheDisk, public ::testing::WithParamInterface<PressCase> {};

TEST_P(StopTheDiskPresses, FirstPressDecidesOnTheWholeAngle)
{
    const PressCase& c = GetParam();
    FrameScript script;
    int pressFlip = -1;  // the flip that samples the first press
    double pressSeconds = 0;  // play time at the pass that sees it
    if (c.angle == -2) {
        pressFlip = G - 1;
        script.Tap(pressFlip, KEY_SPACE);
    } else if (c.angle >= 0) {
        // One long frame turns the disk from 0 straight to the angle wanted, and the press comes with it.
        const unsigned ms = unsigned(std::lround((c.angle + 0.5) * 1000.0 / DiskSpeed(c.level)));
        pressFlip = G;
        pressSeconds = ms / 1000.0;
        script.StepMsAt(G, ms).Tap(G, KEY_SPACE);
    }
    if (c.secondPress)
        script.Tap(pressFlip + c.secondPress, KEY_ENTER);
    const int escapeFlip = c.escape ? (pressFlip >= 0 ? pressFlip : G) + c.escape : -1;
    if (escapeFlip >= 0)
        script.Tap(escapeFlip, KEY_ESC);
    script.Limit(1000);

    EXPECT_EQ(Play(script, c.level), c.won);
    EXPECT_EQ(clickCount, pressFlip >= 0 ? 1 : 0);
    if (pressFlip >= 0) {
        // The disk stands at the angle the press found, reduced by 255 when it was past 254.
        const int expected = c.angle < 0 ? 0 : c.angle > 254 ? c.angle - 255 : c.angle;
        EXPECT_EQ(game.diskAngle.GetValueFloor(), expected);
        EXPECT_FALSE(game.diskAngle.IsOnProcessingList());
    }

    const int flips = script.Flips();
    if (escapeFlip >= 0) {
        EXPECT_EQ(flips, escapeFlip + 2);  // the release is sampled a flip after the press
    } else if (pressFlip >= G) {
        // After the press the rest of the countdown goes at 915 a second.
        const double left = 1000 - CountdownRate(c.level) * pressSeconds;
        const double playSeconds = (flips - G - 1) * 0.016 + pressSeconds;
        EXPECT_NEAR(playSeconds, pressSeconds + (left - 1) / 915.0, 0.0161);
    } else if (pressFlip < 0) {
        EXPECT_NEAR((flips - G) * 0.016, 999.0 / CountdownRate(c.level), 0.0161);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StopTheDiskPresses,
    ::testing::Values(PressCase{"At13Wins", 1, 13, 0, 0, true},
                      PressCase{"At14Loses", 1, 14, 0, 0, false},
                      PressCase{"At247Loses", 1, 247, 0, 0, false},
                      PressCase{"At248Wins", 1, 248, 0, 0, true},
                      PressCase{"At254Wins", 1, 254, 0, 0, true},
                      PressCase{"CarriedTo255Wins", 1, 255, 0, 0, true},
                      PressCase{"CarriedFarPast254Wins", 1, 270, 0, 0, true},
                      PressCase{"FastDiskAt13Wins", 60, 13, 0, 0, true},
                      PressCase{"FastDiskAt14Loses", 60, 14, 0, 0, false},
                      PressCase{"NoPressLoses", 1, -1, 0, 0, false},
                      PressCase{"SecondPressKeepsALoss", 1, 100, 20, 0, false},
                      PressCase{"SecondPressKeepsAWin", 1, 5, 20, 0, true},
                      PressCase{"PressInTheSplashsLastFlipWins", 1, -2, 0, 0, true},
                      PressCase{"EscapeBeforeAnyPressLoses", 1, -1, 0, 30, false},
                      PressCase{"EscapeAfterAWinningPressWins", 1, 13, 0, 10, true},
                      PressCase{"EscapeAfterALosingPressLoses", 1, 200, 0, 10, false}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return info.param.name; });

TEST_F(StopTheDisk, LengthWithAndWithoutAPress)
{
    const int pressAt = 31;  // sampled by flip G + 31: the pass at 0.512 s of play sees it
    const double tp = (pressAt + 1) * 0.016;
    for (int level : {1, 15, 30, 255, 300}) {
        SCOPED_TRACE(level);
        const int rate = CountdownRate(level);
        FrameScript idle;
        idle.Limit(1000);
        Play(idle, level);
        const double without = (idle.Flips() - G) * 0.016;
        EXPECT_NEAR(without, 999.0 / rate, 0.0161);

        FrameScript pressed;
        pressed.Tap(G + pressAt, KEY_SPACE).Limit(1000);
        Play(pressed, level);
        const double with = (pressed.Flips() - G) * 0.016;
        EXPECT_NEAR(with, tp + (1000 - rate * tp - 1) / 915.0, 0.0161);
        if (rate < 915) {
            EXPECT_LT(with, without);
        } else if (rate > 915) {
            EXPECT_GT(with, without);  // past level 255 the press lengthens the game
        }
    }
}

TEST_F(StopTheDisk, FramesShowTheTurningDiskTheArrowAndTheTime)
{
    // The press at flip G + 40 is seen by pass G + 41, with the disk at 307 x 41 x 0.016 = 201.4.
    const int press = G + 40;
    FrameScript script;
    script.Capture(G).Capture(G + 10).Capture(press).Capture(press + 1).Capture(press + 30)
        .Tap(press, KEY_SPACE).Limit(1000);
    Play(script, 1);

    BITMAP* disk = Art("disk.bmp");
    BITMAP* reference = create_bitmap(640, 480);
    auto diskDrawnAt = [&](BITMAP* frame, int angle) {
        clear_to_color(reference, makecol(0, 0, 0));
        rotate_sprite(reference, disk, 140, 140, itofix(angle));
        int bad = 0;
        for (int y = 130; y < 350; ++y)
            for (int x = 130; x < 350; ++x)
                bad += getpixel(reference, x, y) != getpixel(frame, x, y);
        return bad;
    };
    const int arrowY = 240 - Art("arrow.bmp")->h / 2;

    BITMAP* first = script.Frame(G);
    EXPECT_TRUE(DrawnAt(first, "disk.bmp", 140, 140));  // angle 0: the image as stored
    EXPECT_EQ(diskDrawnAt(first, 0), 0);
    EXPECT_TRUE(DrawnAt(first, "arrow.bmp", 400, arrowY));
    EXPECT_TRUE(TimerReads(first, 1000));

    BITMAP* turning = script.Frame(G + 10);  // 307 x 10 x 0.016 = 49.1
    EXPECT_EQ(diskDrawnAt(turning, 49), 0);
    EXPECT_TRUE(DrawnAt(turning, "arrow.bmp", 400, arrowY));
    EXPECT_TRUE(TimerReads(turning, int(1000 - 153 * 0.160)));

    EXPECT_TRUE(DrawnAt(script.Frame(press), "arrow.bmp", 400, arrowY));
    BITMAP* stopped = script.Frame(press + 1);
    EXPECT_EQ(diskDrawnAt(stopped, 201), 0);
    EXPECT_TRUE(DrawnAt(stopped, "arrow.bmp", 380, arrowY));
    EXPECT_TRUE(AllBlack(stopped, 476, arrowY, 640, arrowY + 56));  // nothing left at the old place

    BITMAP* later = script.Frame(press + 30);
    EXPECT_EQ(diskDrawnAt(later, 201), 0);
    EXPECT_TRUE(DrawnAt(later, "arrow.bmp", 380, arrowY));
    // 1000 - 153 x 0.656 at the press, then 915 a second for the 29 flips since.
    EXPECT_TRUE(TimerReads(later, int(1000 - 153 * 0.656 - 915 * 29 * 0.016)));
    destroy_bitmap(reference);
    if (HasFailure())
        for (int f : {G, G + 10, press, press + 1, press + 30})
            SaveFrame(script.Frame(f), "stopdisk_" + std::to_string(f));
}

TEST_F(StopTheDisk, AngleGrowsClockwise)
{
    // Stopped a quarter turn on, the needle that pointed right, at the arrow, points down.
    const unsigned ms = unsigned(std::lround(64.5 * 1000.0 / DiskSpeed(1)));
    FrameScript script;
    script.StepMsAt(G, ms).Tap(G, KEY_SPACE).Capture(G + 5).Limit(1000);
    Play(script, 1);
    BITMAP* f = script.Frame(G + 5);
    ASSERT_TRUE(f);
    auto red = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = PixelAt(f, x, y);
                n += c.r > 150 && c.g < 100 && c.b < 100;
            }
        return n;
    };
    EXPECT_GT(red(225, 250, 255, 320), 200);
    EXPECT_EQ(red(140, 140, 340, 225), 0);
    EXPECT_EQ(red(255, 225, 340, 255), 0);
}

// Each pass clears only the boxes the pass before drew: the time, the turned disk's corners and the
// arrow. Every frame is the one a full clear gives, from the first (over the splash's title) through
// the disk turning at level 50 (about ten units a frame, every angle of a lap), the press that stops
// it and moves the arrow, to the end; with an odd-sized opaque disk and arrow of noise, in the game's
// font and in the built-in one, and with the game's own art.
TEST_F(StopTheDisk, FramesMatchFramesDrawnOnAFullyClearedBuffer)
{
    struct Case {
        const char* name;
        std::vector<std::string> without;
        bool noise;
    } const cases[] = {
        {"noise disk and arrow", {"disk.bmp", "arrow.bmp"}, true},
        {"noise, built-in font", {"disk.bmp", "arrow.bmp", "carbon.ttf"}, true},
        {"the game's art", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.reset();
        folder = std::make_unique<GameFolder>(PK_GAME_DIR, c.without);
        if (c.noise) {
            WriteNoise("disk.bmp", 91, 64, 1);
            WriteNoise("arrow.bmp", 33, 17, 2);
        }
        const FullClearComparison r = CompareWithFullClears(
            [](FrameScript& s) { s.Tap(G + 30, KEY_SPACE).Limit(400); },
            [&] {
                game.LoadArt();
                game.PlayGame(50);
                game.ReleaseArt();
            },
            "stopdisk_partial_clear");
        EXPECT_GT(r.played.size(), size_t(G + 60));
        EXPECT_EQ(r.firstDiffering, -1);
    }
}

}  // namespace
