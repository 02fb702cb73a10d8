// The main menu played frame by frame: the highlight under Up and Down with locked modes skipped, the
// returned choice, Escape, keys held at start-up, and what the frame shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "core/graphics.h"
#include "core/input.h"
#include "frontend/menu.h"
#include "tests/harness/harness.h"

namespace {

const Rgb kSelected{200, 200, 255};
const Rgb kOther{120, 120, 120};
const int kItemY[4] = {260, 300, 340, 380};

// Runs the menu in a directory of the game's data files.
class Menu : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        ASSERT_EQ(chdir(PK_GAME_DIR), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(cwd), 0); }
    char cwd[4096];
};

// The item whose band holds text in the selection colour, or -1; checks that no other band does.
int HighlightedItem(BITMAP* frame)
{
    int found = -1;
    for (int i = 0; i < 4; ++i) {
        if (CountColour(frame, 0, kItemY[i], 640, kItemY[i] + 36, kSelected) > 20) {
            EXPECT_EQ(found, -1) << "two items highlighted";
            found = i;
        } else {
            EXPECT_GT(CountColour(frame, 0, kItemY[i], 640, kItemY[i] + 36, kOther), 20)
                << "item " << i << " not drawn in the plain colour";
        }
    }
    return found;
}

enum Step { D, U, DU };

struct MoveCase {
    const char* name;
    int mario, spin;
    std::vector<Step> steps;
    int expected;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MenuMoves : public Menu, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MenuMoves, HighlightSkipsLockedModesAndActionReturnsIt)
{
    const MoveCase& c = GetParam();
    FrameScript script;
    int flip = 0;
    for (Step s : c.steps) {
        if (s == D || s == DU)
            script.Tap(flip, KEY_DOWN);
        if (s == U || s == DU)
            script.Tap(flip, KEY_UP);
        flip += 2;
    }
    const int lastMove = flip;  // the frame drawn after every move has been applied
    script.Capture(lastMove).Tap(lastMove, KEY_SPACE).Limit(lastMove + 10).Install();
    const int result = DisplayMainMenu(c.mario, c.spin);
    EXPECT_EQ(result, c.expected);
    ASSERT_NE(script.Frame(lastMove), nullptr);
    EXPECT_EQ(HighlightedItem(script.Frame(lastMove)), c.expected);
    EXPECT_EQ(HighlightedItem(screen), c.expected);  // the choosing frame is still drawn
    EXPECT_EQ(script.Flips(), lastMove + 2);
    if (HasFailure())
        SaveFrame(script.Frame(lastMove), std::string("menu_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(
    LockStates, MenuMoves,
    ::testing::Values(
        MoveCase{"NoneStartsOnNewGame", 0, 0, {}, 0},
        MoveCase{"NoneDownIsQuit", 0, 0, {D}, 3},
        MoveCase{"NoneDownUpIsNewGame", 0, 0, {D, U}, 0},
        MoveCase{"NoneUpOnNewGameStays", 0, 0, {U, U}, 0},
        MoveCase{"NoneDownUpTogetherOnQuitGoesToNewGame", 0, 0, {D, DU}, 0},
        MoveCase{"NoneDownUpTogetherOnNewGameStays", 0, 0, {DU}, 0},
        MoveCase{"SpinDownIsSpin", 0, 1, {D}, 2},
        MoveCase{"SpinDownUpIsNewGame", 0, 1, {D, U}, 0},
        MoveCase{"SpinDownDownIsQuit", 0, 1, {D, D}, 3},
        MoveCase{"MarioDownIsMario", 1, 0, {D}, 1},
        MoveCase{"MarioDownDownIsQuit", 1, 0, {D, D}, 3},
        MoveCase{"MarioUpFromQuitIsMario", 1, 0, {D, D, U}, 1},
        MoveCase{"MarioDownUpTogetherOnQuitIsMario", 1, 0, {D, D, DU}, 1},
        MoveCase{"BothWalkDown", 1, 1, {D, D}, 2},
        MoveCase{"BothDownClampsAtQuit", 1, 1, {D, D, D, D, D}, 3},
        MoveCase{"BothDownUpTogetherStays", 1, 1, {D, DU}, 1},
        MoveCase{"BothDownUpTogetherOnQuitIsSpin", 1, 1, {D, D, D, DU}, 2},
        MoveCase{"BothUpFromQuit", 1, 1, {D, D, D, U, U}, 1}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST_F(Menu, EscapeBeatsTheActionButtonOnTheSameFlip)
{
    for (int state = 0; state < 4; ++state) {
        FrameScript script;
        script.Tap(0, KEY_DOWN).Down(3, KEY_ESC).Down(3, KEY_ENTER).Limit(10).Install();
        EXPECT_EQ(DisplayMainMenu(state & 1, state >> 1), 3);
        EXPECT_EQ(script.Flips(), 4);
        HeadlessReset();
    }
}

TEST_F(Menu, LeavingTakesOneMoreSampleSoTheClosingKeyIsHeld)
{
    FrameScript script;
    script.Down(1, KEY_SPACE).Limit(10).Install();
    EXPECT_EQ(DisplayMainMenu(1, 1), 0);
    EXPECT_TRUE(ButtonAPressed());
    EXPECT_FALSE(ButtonADown());
}

TEST_F(Menu, KeysHeldAtStartUpAct)
{
    {
        key[KEY_ESC] = 1;  // as InitInput leaves it with Escape held
        UpdateInput();
        FrameScript script;
        script.Limit(10).Install();
        EXPECT_EQ(DisplayMainMenu(1, 1), 3);
        EXPECT_EQ(script.Flips(), 0);  // returns before anything is shown
    }
    HeadlessReset();
    {
        key[KEY_LCONTROL] = 1;
        UpdateInput();
        FrameScript script;
        script.Limit(10).Install();
        EXPECT_EQ(DisplayMainMenu(0, 0), 0);
        EXPECT_EQ(script.Flips(), 1);  // chosen on the first pass, whose frame is still shown
    }
}

TEST_F(Menu, DrawsTheLogoCentredAboveTheItems)
{
    BITMAP* logo = load_bitmap("logo.bmp", nullptr);
    ASSERT_NE(logo, nullptr);
    const int x0 = 320 - logo->w / 2;
    FrameScript script;
    script.Tap(1, KEY_ESC).Limit(10).Install();
    DisplayMainMenu(0, 0);
    int mismatches = 0;
    for (int y = 0; y < logo->h; ++y)
        for (int x = 0; x < logo->w; ++x)
            mismatches += getpixel(screen, x0 + x, 120 + y) != getpixel(logo, x, y);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(CountOther(screen, 0, 0, 640, 120, {0, 0, 0}), 0);  // nothing above the logo
    EXPECT_EQ(CountOther(screen, 0, 120 + logo->h, 640, 260, {0, 0, 0}), 0);
    destroy_bitmap(logo);
}

TEST_F(Menu, WorksWithoutTheFontOrTheLogo)
{
    char tmpl[] = "/tmp/pk-menu-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    ASSERT_EQ(chdir(tmpl), 0);  // no carbon.ttf, no logo.bmp here
    FrameScript script;
    script.Tap(0, KEY_DOWN).Capture(2).Tap(2, KEY_SPACE).Limit(10).Install();
    EXPECT_EQ(DisplayMainMenu(1, 0), 1);
    ASSERT_NE(script.Frame(2), nullptr);
    EXPECT_EQ(HighlightedItem(script.Frame(2)), 1);
    EXPECT_EQ(CountOther(script.Frame(2), 0, 0, 640, 250, {0, 0, 0}), 0);
    rmdir(tmpl);
}

}  // namespace
