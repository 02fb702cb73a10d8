// The buttons, the clock and the flip, driven through the harness's frame script.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "core/graphics.h"
#include "core/input.h"
#include "core/timer.h"
#include "core/vector.h"
#include "tests/harness/harness.h"

namespace {

// Drives the buttons, clock and flip with no display: tests either write Allegro's `key` array and
// `gameClock` directly and call the update functions, or install a `FrameScript` that changes keys
// and time as `FlipScreen` runs. Button edges come from comparing two successive samples, so each
// check must follow exactly one more sample than the last. Buttons, clock and frame counter are
// globals shared by the tests, and the expected counts rely on `SetUp` starting them afresh.
class FrameServices : public ::testing::Test {
protected:
    void SetUp() override { HeadlessStart(); }
};

struct Edges {
    bool down, up, pressed;
};

// Reads the three states without sampling again, so calling it after a flip describes that flip
// alone.
Edges ActionEdges() { return {ButtonADown(), ButtonAUp(), ButtonAPressed()}; }

TEST_F(FrameServices, HeldActionKeyGivesOneRisingAndOneFallingEdge)
{
    FrameScript script;
    // Down at flip 0 and up at flip 5 means samples 0 to 4 see the key held. Flip 5 reports the
    // release, and flip 6 must report nothing.
    script.Hold(0, 5, KEY_SPACE).Install();
    std::vector<Edges> seen;
    for (int i = 0; i < 7; ++i) {
        FlipScreen();
        seen.push_back(ActionEdges());
    }
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].down, i == 0);
        EXPECT_EQ(seen[i].pressed, i < 5);
        EXPECT_EQ(seen[i].up, i == 5);
    }
}

TEST_F(FrameServices, SecondKeyOfTheSameButtonKeepsItHeld)
{
    FrameScript script;
    // The holds overlap: at flip 3 space goes up while enter, down since flip 2, still holds the
    // button. Only flip 5 leaves both keys up, so the handover must give neither a release nor a
    // second press.
    script.Down(0, KEY_SPACE).Down(2, KEY_ENTER).Up(3, KEY_SPACE).Up(5, KEY_ENTER).Install();
    int rising = 0, falling = 0;
    for (int i = 0; i < 6; ++i) {
        FlipScreen();
        rising += ButtonADown();
        falling += ButtonAUp();
        if (i < 5) {
            EXPECT_TRUE(ButtonAPressed()) << i;
        }
    }
    EXPECT_EQ(rising, 1);
    EXPECT_EQ(falling, 1);
}

TEST_F(FrameServices, KeysMapToTheirButtons)
{
    struct Case {
        int code;
        bool a, esc, up, down;
    } cases[] = {
        {KEY_SPACE, true, false, false, false},    {KEY_ENTER, true, false, false, false},
        {KEY_LSHIFT, true, false, false, false},   {KEY_RSHIFT, true, false, false, false},
        {KEY_LCONTROL, true, false, false, false}, {KEY_RCONTROL, true, false, false, false},
        {KEY_ENTER_PAD, false, false, false, false}, {KEY_ALT, false, false, false, false},
        {KEY_ALTGR, false, false, false, false},   {KEY_ESC, false, true, false, false},
        {KEY_UP, false, false, true, false},       {KEY_W, false, false, true, false},
        {KEY_8_PAD, false, false, true, false},    {KEY_DOWN, false, false, false, true},
        {KEY_S, false, false, false, true},        {KEY_2_PAD, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The release sampled at the end of the previous case is still in the button flags, so
        // each key starts from a reset state.
        HeadlessReset();
        key[c.code] = 1;
        UpdateInput();
        EXPECT_EQ(ButtonADown(), c.a);
        EXPECT_EQ(ButtonEscapeDown(), c.esc);
        EXPECT_EQ(ButtonUpDown(), c.up);
        EXPECT_EQ(ButtonDownDown(), c.down);
        key[c.code] = 0;
        // A second sample with the key up turns the press into a release. The keys that map to
        // nothing must stay silent here as well.
        UpdateInput();
        EXPECT_EQ(ButtonAUp(), c.a);
        EXPECT_EQ(ButtonEscapeUp(), c.esc);
        EXPECT_EQ(ButtonUpUp(), c.up);
        EXPECT_EQ(ButtonDownUp(), c.down);
    }
}

TEST_F(FrameServices, KeyPressedAndReleasedBetweenFlipsIsNeverSeen)
{
    FrameScript script;
    // Sampling looks at the key's level at one instant, so a pulse that is over by then leaves no
    // trace. The flips on either side show that it is not reported early or late.
    script.Each([](int flip) {
        if (flip == 1) {  // down and up again before the sampling of this flip
            key[KEY_SPACE] = 1;
            key[KEY_SPACE] = 0;
        }
    }).Install();
    for (int i = 0; i < 3; ++i) {
        FlipScreen();
        EXPECT_FALSE(ButtonADown() || ButtonAPressed() || ButtonAUp());
    }
}

TEST_F(FrameServices, ResetInputClearsAllFlags)
{
    key[KEY_SPACE] = key[KEY_ESC] = key[KEY_UP] = key[KEY_DOWN] = 1;
    UpdateInput();
    // The second sample copies the held state into the Prev flags too; after one sample they would
    // still be false and their clearing would go untested.
    UpdateInput();
    ResetInput();
    EXPECT_FALSE(ButtonAPrev || ButtonACur || ButtonEscapePrev || ButtonEscapeCur || ButtonUpPrev ||
                 ButtonUpCur || ButtonDownPrev || ButtonDownCur);
}

// InitInput starts the buttons afresh whatever an earlier session left in the flags: every Prev flag
// false, so no release is reported, and every Cur flag the keys down right now (none here: installing
// the keyboard clears Allegro's key array, and there is no keyboard driver headless).
TEST_F(FrameServices, InitInputStartsFromClearedFlags)
{
    key[KEY_SPACE] = key[KEY_ESC] = key[KEY_W] = key[KEY_2_PAD] = 1;
    UpdateInput();
    UpdateInput();
    // Guards the test itself: unless the flags are really set beforehand, finding them false after
    // `InitInput` would prove nothing.
    ASSERT_TRUE(ButtonACur && ButtonAPrev && ButtonEscapeCur && ButtonUpCur && ButtonDownCur);
    InitInput();
    EXPECT_FALSE(ButtonAPrev || ButtonEscapePrev || ButtonUpPrev || ButtonDownPrev);
    EXPECT_FALSE(ButtonACur || ButtonEscapeCur || ButtonUpCur || ButtonDownCur);
    EXPECT_FALSE(ButtonAUp() || ButtonEscapeUp() || ButtonUpUp() || ButtonDownUp());
    // Input keeps working from there: a key pressed now is one rising edge.
    key[KEY_ENTER] = 1;
    UpdateInput();
    EXPECT_TRUE(ButtonADown());
    DestroyInput();
}

TEST_F(FrameServices, FrameTimeFollowsTheClock)
{
    gameClock = 250;  // time spent before the first flip counts as its frame
    UpdateTimeInfoAfterScreenFlip();
    EXPECT_DOUBLE_EQ(FrameTime(), 0.25);
    EXPECT_EQ(FrameTimeMS(), 250u);

    UpdateTimeInfoAfterScreenFlip();  // same millisecond
    EXPECT_DOUBLE_EQ(FrameTime(), 0.0);

    gameClock = 0xFFFFFFF0u;
    UpdateTimeInfoAfterScreenFlip();
    // Plain unsigned subtraction across the wrap would give 21 ms (16 up to the wrap, then 5). The
    // expected frame is 5 ms, because the previous flip time is put back to 0.
    gameClock = 5;  // wrapped: the frame is taken from 0
    UpdateTimeInfoAfterScreenFlip();
    EXPECT_EQ(prevFlipTime, 0u);
    EXPECT_DOUBLE_EQ(FrameTime(), 0.005);
    // Each of the four updates above counted as a frame, including the one of zero length and the
    // one that wrapped.
    EXPECT_EQ(currframe.load(), 4);
}

TEST_F(FrameServices, FpsCallbackTakesTheFrameCount)
{
    for (int i = 0; i < 7; ++i)
        UpdateTimeInfoAfterScreenFlip();
    UpdateFPS();
    EXPECT_EQ(GetFPS(), 7);
    // Taking the count also empties it, so the next reading covers only frames flipped since this
    // one.
    EXPECT_EQ(currframe.load(), 0);
    UpdateGameClock();
    UpdateGameClock();
    EXPECT_EQ(gameClock.load(), 2u);
}

TEST_F(FrameServices, FlipShowsTheBufferThenStepsValuesByThatFrame)
{
    VECTOR v;
    // 100 units a second over the script's 40 ms frame is 100 * 0.040 = 4.0, the value expected
    // after the first flip.
    v.SetUPS(100);
    v.AddToProcessingList();
    FrameScript script(40);
    script.Install();
    ClearScreen(10, 20, 30);
    DrawPixel(5, 6, 200, 100, 50);
    FlipScreen();
    EXPECT_EQ(PixelAt(screen, 0, 0), (Rgb{10, 20, 30}));
    EXPECT_EQ(PixelAt(screen, 639, 479), (Rgb{10, 20, 30}));
    EXPECT_EQ(PixelAt(screen, 5, 6), (Rgb{200, 100, 50}));
    EXPECT_NEAR(v.GetValue(), 4.0, 1e-9);
    // Flips are numbered from 0, so this sets the time step of the second one.
    script.StepMsAt(1, 0);
    FlipScreen();  // two flips in one millisecond: nothing moves
    EXPECT_NEAR(v.GetValue(), 4.0, 1e-9);
    EXPECT_EQ(script.Flips(), 2);
}

TEST_F(FrameServices, FrameLimitEndsARunawayScreen)
{
    FrameScript script;
    script.Limit(10).Install();
    EXPECT_THROW(
        {
            for (;;)
                FlipScreen();
        },
        FrameLimitExceeded);
    // The flip that breaks the limit is counted before the exception leaves it: ten pass and the
    // eleventh throws.
    EXPECT_EQ(script.Flips(), 11);
}

// A frame saved from inside a game folder lands beside the test program, not in the folder that goes.
TEST_F(FrameServices, SaveFrameWritesBesideTheTestProgramFromAGameFolder)
{
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    const std::string want = std::string(cwd) + "/frames/harness_save_frame.bmp";
    // A frame left by an earlier run would otherwise satisfy the load below even if nothing were
    // saved now.
    std::remove(want.c_str());
    std::string path;
    {
        GameFolder folder(PK_GAME_DIR);
        clear_to_color(back_buffer, makecol(10, 200, 30));
        path = SaveFrame(back_buffer, "harness_save_frame");
    }
    EXPECT_EQ(path, want);
    BITMAP* saved = load_bitmap(want.c_str(), nullptr);
    ASSERT_NE(saved, nullptr) << want;
    EXPECT_TRUE(SamePixels(saved, back_buffer));
    EXPECT_EQ(Differing(saved, back_buffer), 0);
    // One changed pixel proves that the comparisons above can fail. It sits at x 5, just left of
    // the rectangle starting at x 6, which must therefore still count no differences.
    putpixel(saved, 5, 7, makecol(0, 0, 0));
    EXPECT_EQ(Differing(saved, back_buffer), 1);
    EXPECT_EQ(Differing(saved, back_buffer, 6, 0, 640, 480), 0) << "the rectangle leaves x 5 out";
    EXPECT_FALSE(SamePixels(saved, back_buffer));
    destroy_bitmap(saved);
    std::remove(want.c_str());
}

}  // namespace
