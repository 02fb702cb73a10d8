// The run's own screens played frame by frame: what the intro and the results show, which presses end
// them, the unlock notices around the two thresholds, and the game-over fade over the run's scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "core/input.h"
#include "frontend/unlocks.h"
#include "tests/harness/harness.h"
#include "tests/screens/run_screens_support.h"
#include "trollrun/trollrun.h"

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kNotice{190, 0, 0};
const Rgb kMagenta{255, 0, 255};

class RunScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        folder = std::make_unique<GameFolder>(PK_GAME_DIR);
        run = std::make_unique<TROLLRUN>();
        run->bigFont.Load("carbon.ttf", 36);
        ASSERT_TRUE(run->bigFont.Loaded());
        run->marioUnlockScore = 15000;
        run->spinUnlockScore = 21000;
        ChangeUnlock(false, false);
    }
    void TearDown() override
    {
        run.reset();
        ChangeUnlock(false, false);
        folder.reset();
    }

    // The frame's band at y against a centred line of the big font.
    int LineDiffers(BITMAP* frame, int y, const std::string& text, Rgb colour, bool aa)
    {
        Bitmap line = ReferenceLine(run->bigFont, TEXT_CENTRE, 320, text, colour, kBlack, aa);
        return BandDiffers(frame, 0, y, line.get());
    }

    std::unique_ptr<GameFolder> folder;
    std::unique_ptr<TROLLRUN> run;
};

TEST_F(RunScreens, IntroShowsItsSixLinesWhiteOnBlack)
{
    FrameScript script;
    script.Capture(0).Tap(1, KEY_SPACE).Limit(10).Install();
    run->DisplayIntro();
    BITMAP* frame = script.Frame(0);
    ASSERT_NE(frame, nullptr);
    SaveFrame(frame, "run_screens_intro");
    struct Line { int y; const char* text; };
    const Line lines[] = {
        {10, "THIS IS PEBBLEKNOT!"},
        {120, "SMASH AS MANY PEASANTS AS YOU CAN!"},
        {160, "USE SPACEBAR, CTRL, SHIFT, OR ENTER."},
        {200, "DON'T MISS AND DON'T LET ANY PEASANTS PASS YOU!"},
        {240, "YOU WILL ALSO RUN INTO MINIGAMES!"},
        {420, "HOW FAR WILL YOU GET?"},
    };
    for (const Line& l : lines) {
        EXPECT_EQ(LineDiffers(frame, l.y, l.text, kWhite, false), 0) << l.text;
        EXPECT_GT(CountColour(frame, 0, l.y, 640, l.y + 36, kWhite), 200) << l.text;
    }
    // Nothing else on the screen: the gaps between the lines are black.
    EXPECT_EQ(CountOther(frame, 0, 46, 640, 120, kBlack), 0);
    EXPECT_EQ(CountOther(frame, 0, 276, 640, 420, kBlack), 0);
    EXPECT_EQ(CountOther(frame, 0, 456, 640, 480, kBlack), 0);
}

TEST_F(RunScreens, IntroIgnoresEscapeAndAHeldButtonAndEndsOnANewPress)
{
    HoldBeforeScreen(KEY_ENTER);  // the press that chose the run, still held
    FrameScript script;
    script.Tap(1, KEY_ESC).Up(4, KEY_ENTER).Hold(6, 9, KEY_ESC).Down(12, KEY_LCONTROL).Limit(40).Install();
    run->DisplayIntro();
    EXPECT_EQ(script.Flips(), 13) << "the intro ends in the pass after the flip that sampled the press";
}

// A new press of either button closes the results; a button held from before does not.
TEST_F(RunScreens, ResultsCloseOnANewPressOfActionOrEscape)
{
    for (int code : {KEY_SPACE, KEY_RSHIFT, KEY_ESC}) {
        SCOPED_TRACE(code);
        HeadlessReset();
        HoldBeforeScreen(code);
        FrameScript script;
        script.Up(2, code).Down(5, code).Limit(40).Install();
        run->DisplayResults();
        EXPECT_EQ(script.Flips(), 6);
        // The closing press is already the previous sample for whatever comes next.
        EXPECT_FALSE(ButtonADown());
        EXPECT_FALSE(ButtonEscapeDown());
        key[code] = 0;
    }
}

TEST_F(RunScreens, ResultsShowTheCountersAndTheScore)
{
    run->hits = 123;
    run->misses = 4;
    run->bads = 56;
    run->score = 7890;
    FrameScript script;
    script.Capture(0).Tap(1, KEY_SPACE).Limit(10).Install();
    run->DisplayResults();
    BITMAP* frame = script.Frame(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(LineDiffers(frame, 10, "RESULTS", kWhite, true), 0);
    EXPECT_EQ(LineDiffers(frame, 160, "HITS: 123", kWhite, true), 0);
    EXPECT_EQ(LineDiffers(frame, 200, "MISSES: 4", kWhite, true), 0);
    EXPECT_EQ(LineDiffers(frame, 240, "BADS: 56", kWhite, true), 0);
    EXPECT_EQ(LineDiffers(frame, 280, "SCORE: 7890", kWhite, true), 0);
    EXPECT_EQ(CountOther(frame, 0, 316, 640, 480, kBlack), 0) << "a notice below 15000";
}

struct NoticeCase {
    const char* name;
    int score;
    bool marioBefore, spinBefore;
    bool marioNotice, spinNotice;
};
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class ResultsNotices : public RunScreens, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(ResultsNotices, ShowOnlyForAModeThisRunUnlocksFirst)
{
    const NoticeCase& c = GetParam();
    ChangeUnlock(c.marioBefore, c.spinBefore);
    run->score = c.score;
    FrameScript script;
    script.Capture(0).Tap(1, KEY_ESC).Limit(10).Install();
    run->DisplayResults();
    BITMAP* frame = script.Frame(0);
    ASSERT_NE(frame, nullptr);
    SaveFrame(frame, std::string("run_screens_results_") + c.name);
    EXPECT_EQ(LineDiffers(frame, 280, "SCORE: " + std::to_string(c.score), kWhite, true), 0);
    if (c.marioNotice)
        EXPECT_EQ(LineDiffers(frame, 400, "MARIO ATTACK UNLOCKED!", kNotice, true), 0);
    else
        EXPECT_EQ(CountOther(frame, 0, 400, 640, 436, kBlack), 0) << "unexpected MARIO notice";
    if (c.spinNotice)
        EXPECT_EQ(LineDiffers(frame, 440, "SPIN ATTACK UNLOCKED!", kNotice, true), 0);
    else
        EXPECT_EQ(CountOther(frame, 0, 440, 640, 476, kBlack), 0) << "unexpected SPIN notice";
    // The flags are the run's caller's to change, not this screen's.
    EXPECT_EQ(GetMarioUnlocked(), c.marioBefore);
    EXPECT_EQ(GetSpinUnlocked(), c.spinBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, ResultsNotices,
    ::testing::Values(NoticeCase{"s14999_locked", 14999, false, false, false, false},
                      NoticeCase{"s15000_locked", 15000, false, false, true, false},
                      NoticeCase{"s20999_locked", 20999, false, false, true, false},
                      NoticeCase{"s21000_locked", 21000, false, false, true, true},
                      NoticeCase{"s15000_mario_unlocked", 15000, true, false, false, false},
                      NoticeCase{"s21000_mario_unlocked", 21000, true, false, false, true},
                      NoticeCase{"s21000_spin_unlocked", 21000, false, true, true, false},
                      NoticeCase{"s21000_both_unlocked", 21000, true, true, false, false},
                      NoticeCase{"s14999_both_unlocked", 14999, true, true, false, false}),
    [](const ::testing::TestParamInfo<NoticeCase>& i) { return std::string(i.param.name); });

// The fade's opacity at each frame follows the clock: floor(128 * seconds since the screen began).
class GameOver : public RunScreens {
protected:
    void SetUp() override
    {
        RunScreens::SetUp();
        SetUpRunWorld(*run);
        run->inPlay = false;
        run->PauseAction();  // a still scene, so every frame can be compared with one reference
        run->DrawScene();
        scene.reset(create_bitmap(640, 480));
        blit(back_buffer, scene.get(), 0, 0, 0, 0, 640, 480);
        ASSERT_GT(CountOther(scene.get(), 0, 0, 640, 480, kBlack), 200000) << "no scene to darken";
        HeadlessReset();
    }
    void TearDown() override
    {
        run->DestroySprites();
        RunScreens::TearDown();
    }

    // The scene under a black overlay at the opacity, as the blender draws it.
    Bitmap Darkened(int alpha)
    {
        Bitmap black(create_bitmap(640, 480)), out(create_bitmap(640, 480));
        clear_to_color(black.get(), makecol(0, 0, 0));
        blit(scene.get(), out.get(), 0, 0, 0, 0, 640, 480);
        set_trans_blender(255, 255, 255, alpha);
        draw_trans_sprite(out.get(), black.get(), 0, 0);
        return out;
    }

    Bitmap scene;
};

struct FadeCase {
    const char* name;
    unsigned stepMs;
    int longFlip;       // a flip that takes longMs instead, or -1
    unsigned longMs;
};
void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class GameOverFade : public GameOver, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(GameOverFade, OpacityFollowsTheClockFrameByFrameAndNeverReaches255)
{
    const FadeCase& c = GetParam();
    // The opacity each frame is drawn with, from the clock the script will give.
    // The fade is stepped as the processing list steps it: by its speed times each flip's length.
    std::vector<int> alphas;
    double fade = 0;
    for (int flip = 0; static_cast<int>(fade) <= 254; ++flip) {
        alphas.push_back(static_cast<int>(fade));
        fade = fade + 128.0 * ((flip == c.longFlip ? c.longMs : c.stepMs) / 1000.0);
    }
    FrameScript script(c.stepMs);
    if (c.longFlip >= 0)
        script.StepMsAt(c.longFlip, c.longMs);
    for (size_t i = 0; i < alphas.size(); ++i)
        script.Capture(static_cast<int>(i));
    script.Limit(static_cast<int>(alphas.size()) + 5).Install();
    run->DisplayGameOver();
    ASSERT_EQ(script.Flips(), static_cast<int>(alphas.size()));

    Bitmap text = ReferenceLine(run->bigFont, TEXT_CENTRE, 320, "GAME OVER!", {255, 0, 0}, kMagenta, false);
    ASSERT_GT(CountColour(text.get(), 0, 0, 640, 36, {255, 0, 0}), 300);
    for (size_t i = 0; i < alphas.size(); ++i) {
        BITMAP* frame = script.Frame(static_cast<int>(i));
        ASSERT_NE(frame, nullptr);
        Bitmap want = Darkened(alphas[i]);
        // The red text at full strength; magenta in the strip leaves the darkened scene showing.
        masked_blit(text.get(), want.get(), 0, 0, 0, 222, 640, 36);
        int differ = 0;
        for (int y = 0; y < 480; y += 3)
            for (int x = 0; x < 640; x += 3)
                if (!(PixelAt(frame, x, y) == PixelAt(want.get(), x, y)))
                    ++differ;
        ASSERT_EQ(differ, 0) << "frame " << i << " drawn with opacity other than " << alphas[i];
    }
    BITMAP* last = script.Frame(static_cast<int>(alphas.size()) - 1);
    SaveFrame(script.Frame(static_cast<int>(alphas.size()) / 2), std::string("run_screens_gameover_mid_") + c.name);
    // Never fully black: the scene still shows faintly outside the text.
    EXPECT_GT(CountOther(last, 0, 0, 640, 200, kBlack), 10000);
    EXPECT_EQ(BandDiffers(last, 0, 222, text.get(), &kMagenta), 0) << "GAME OVER! not at full strength";
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, GameOverFade,
    ::testing::Values(FadeCase{"steady16ms", 16, -1, 0},     // about two seconds, 125 frames
                      FadeCase{"steady7ms", 7, -1, 0},       // a last frame at exactly 254
                      FadeCase{"oneLongFrame", 16, 3, 1500}),  // a jump of 192 in one frame
    [](const ::testing::TestParamInfo<FadeCase>& i) { return std::string(i.param.name); });

// Nothing samples the keys between the game-over and the results screen but the game-over's flips:
// a press sampled by its last flip closes the results before they draw; one sampled a flip earlier is
// held by then and does not.
TEST_F(GameOver, APressCaughtByTheLastFadeFlipClosesTheResultsAtOnce)
{
    int fadeFlips;
    {
        FrameScript script;
        script.Limit(400).Install();
        run->DisplayGameOver();
        fadeFlips = script.Flips();
    }
    EXPECT_NEAR(fadeFlips * 16, 2000, 20);

    for (int early : {0, 1}) {
        SCOPED_TRACE(early ? "pressed one flip before the last" : "pressed at the last flip");
        HeadlessReset();
        FrameScript script;
        const int pressAt = fadeFlips - 1 - early;
        script.Down(pressAt, KEY_SPACE).Up(fadeFlips + 3, KEY_SPACE).Down(fadeFlips + 6, KEY_SPACE)
            .Limit(fadeFlips + 40).Install();
        run->DisplayGameOver();
        ASSERT_EQ(script.Flips(), fadeFlips);
        run->DisplayResults();
        EXPECT_EQ(script.Flips() - fadeFlips, early ? 7 : 0) << "results frames";
        key[KEY_SPACE] = 0;
    }
}

// Without "carbon.ttf" the run's screens still write every line, in the built-in font, and end.
TEST(RunScreensWithoutFont, WriteInTheBuiltInFontAndEndAsUsual)
{
    HeadlessStart();
    GameFolder folder(PK_GAME_DIR, {"carbon.ttf"});
    TROLLRUN run;
    run.bigFont.Load("carbon.ttf", 36);
    ASSERT_FALSE(run.bigFont.Loaded());
    run.score = 21000;
    run.marioUnlockScore = 15000;
    run.spinUnlockScore = 21000;
    ChangeUnlock(false, false);
    {
        FrameScript script;
        script.Capture(0).Tap(2, KEY_SPACE).Limit(10).Install();
        run.DisplayIntro();
        EXPECT_EQ(script.Flips(), 3);
        for (int y : {10, 120, 160, 200, 240, 420})
            EXPECT_GT(CountColour(script.Frame(0), 0, y, 640, y + 36, kWhite), 100) << "line at " << y;
    }
    HeadlessReset();  // the closing press let go
    {
        FrameScript script;
        script.Capture(0).Tap(2, KEY_ESC).Limit(10).Install();
        run.DisplayResults();
        EXPECT_EQ(script.Flips(), 3);
        SaveFrame(script.Frame(0), "run_screens_results_builtin_font");
        for (int y : {10, 160, 200, 240, 280})
            EXPECT_GT(CountColour(script.Frame(0), 0, y, 640, y + 36, kWhite), 100) << "line at " << y;
        for (int y : {400, 440})
            EXPECT_GT(CountColour(script.Frame(0), 0, y, 640, y + 36, kNotice), 100) << "notice at " << y;
    }
    HeadlessReset();
}

}  // namespace
