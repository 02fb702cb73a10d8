// The troll: which of its four frames it shows for the pose and the cycle, where and how tilted, the
// cycle's pace and wrap, freezing, and loading its art again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "core/vector.h"
#include "tests/harness/harness.h"
#include "tests/screens/run_loop_support.h"
#include "trollrun/trollrun.h"

namespace {

using namespace runtest;

// The frame (0 to 3) the troll shows in the back buffer, -1 for none or more than one.
int ShownFrame()
{
    int shown = -1;
    for (int i = 0; i < 4; ++i)
        if (CountTrollFrame(back_buffer, i) > 0) {
            if (shown != -1)
                return -1;
            shown = i;
        }
    return shown;
}

class Troll : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        folder = std::make_unique<GameFolder>(PK_GAME_DIR, std::vector<std::string>{"troll1.bmp", "troll2.bmp", "troll3.bmp", "troll4.bmp"});
        WriteTrollFrames(folder->Path());
    }
    std::unique_ptr<GameFolder> folder;
};

TEST_F(Troll, ShowsTheFrameOfItsPoseAndHalfCycle)
{
    TROLLRUN::TROLL troll;
    troll.LoadArt();
    const struct { bool attacking; double cycle; int frame; } table[] = {
        {false, 0.0, 0}, {false, 0.99, 0}, {false, -0.7, 0}, {false, 1.0, 1}, {false, 1.99, 1},
        {true, 0.0, 2},  {true, 0.99, 2},  {true, -5.0, 2},  {true, 1.0, 3},  {true, 1.5, 3},
    };
    for (const auto& t : table) {
        troll.animation.SetValue(t.cycle);
        if (t.attacking)
            troll.SetAttack();
        else
            troll.SetUnattack();
        clear_to_color(back_buffer, 0);
        troll.Display(100, 200, 0.0);
        EXPECT_EQ(ShownFrame(), t.frame) << "attacking " << t.attacking << " cycle " << t.cycle;
        EXPECT_EQ(CountTrollFrame(back_buffer, t.frame), kTrollW * kTrollH);
        EXPECT_EQ(PixelAt(back_buffer, 100, 200), kTrollColour[t.frame]);  // top-left corner unrotated
        EXPECT_EQ(PixelAt(back_buffer, 209, 275), kTrollColour[t.frame]);
    }
}

TEST_F(Troll, TurnsAboutItsCentreByTheAngle)
{
    TROLLRUN::TROLL troll;
    troll.LoadArt();
    troll.animation.SetValue(0.0);
    for (double angle : {-9.0, -6.364, 0.0, 4.5, 9.0}) {
        clear_to_color(back_buffer, 0);
        troll.Display(220, 300, angle);
        const Blob b = FindBlob(back_buffer, {kTrollColour[0]});
        EXPECT_NEAR(b.cx, 220 + 54.5, 0.6) << angle;
        EXPECT_NEAR(b.cy, 300 + 37.5, 0.6) << angle;
        EXPECT_NEAR(b.angle, angle, 0.3) << angle;
    }
}

// Played through FlipScreen at 50 ms a flip: 0.1 s on each frame, the cycle back to 0 after 0.2 s.
TEST_F(Troll, CycleRunsAtTenPerSecondAndWrapsAtTwo)
{
    TROLLRUN::TROLL troll;
    troll.animation.SetValue(0.0);
    troll.LoadArt();
    std::string frames;
    FrameScript script(50);
    script.Install();
    for (int i = 0; i < 18; ++i) {
        clear_to_color(back_buffer, 0);
        troll.Display(10, 10, 0.0);
        frames += static_cast<char>('1' + ShownFrame());
        FlipScreen();
    }
    EXPECT_EQ(frames, "112211221122112211");
    EXPECT_LT(troll.animation.GetValue(), 2.0);
    EXPECT_GE(troll.animation.GetValue(), 0.0);
}

TEST_F(Troll, FreezesOnItsFrameWhileNotAnimated)
{
    TROLLRUN::TROLL troll;
    troll.LoadArt();
    troll.animation.SetValue(1.25);
    troll.Animate(false);
    EXPECT_FALSE(troll.animation.IsOnProcessingList());
    FrameScript script(30);
    script.Install();
    for (int i = 0; i < 20; ++i) {
        clear_to_color(back_buffer, 0);
        troll.Display(10, 10, 0.0);
        ASSERT_EQ(ShownFrame(), 1) << "flip " << i;
        FlipScreen();
    }
    EXPECT_DOUBLE_EQ(troll.animation.GetValue(), 1.25);
    troll.Animate(true);
    troll.Animate(true);  // twice is harmless
    FlipScreen();
    EXPECT_NEAR(troll.animation.GetValue(), 1.55, 1e-9);
}

// LoadArt keeps the cycle's value, clears the pose, registers the cycle once, and a second load
// replaces the four images with what the files hold now.
TEST_F(Troll, LoadingAgainReplacesTheArtAndKeepsThePhase)
{
    const int before = RegisteredValueCount();
    {
        TROLLRUN::TROLL troll;
        EXPECT_FALSE(troll.attacking);
        EXPECT_EQ(troll.frame1.GetWidth(), 0);
        EXPECT_FALSE(troll.animation.IsOnProcessingList());
        troll.LoadArt();
        EXPECT_EQ(RegisteredValueCount(), before + 1);
        troll.animation.SetValue(1.5);
        troll.SetAttack();
        for (int i = 0; i < 4; ++i)
            WriteBmp(folder->Path() + "/troll" + std::to_string(i + 1) + ".bmp", 30, 20,
                     [i](int, int) { return kTrollColour[3 - i]; });
        troll.LoadArt();
        EXPECT_EQ(RegisteredValueCount(), before + 1);
        EXPECT_FALSE(troll.attacking);
        EXPECT_DOUBLE_EQ(troll.animation.GetValue(), 1.5);
        clear_to_color(back_buffer, 0);
        troll.Display(0, 0, 0.0);  // the second running frame, now in the colour of the old third
        EXPECT_EQ(CountTrollFrame(back_buffer, 2), 30 * 20);
        EXPECT_EQ(ShownFrame(), 2);
        SPRITE* frames[4] = {&troll.frame1, &troll.frame2, &troll.frame3, &troll.frame4};
        for (SPRITE* f : frames)
            EXPECT_EQ(f->GetWidth(), 30);
    }
    EXPECT_EQ(RegisteredValueCount(), before);
}

TEST_F(Troll, MissingArtDrawsNothing)
{
    GameFolder empty(PK_GAME_DIR, {"troll1.bmp", "troll2.bmp", "troll3.bmp", "troll4.bmp"});
    TROLLRUN::TROLL troll;
    troll.LoadArt();
    clear_to_color(back_buffer, makecol(1, 2, 3));
    troll.Display(100, 100, 3.0);
    EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, {1, 2, 3}), 0);
}

}  // namespace
