// The main menu played frame by frame: the highlight under Up and Down with locked modes skipped, the
// returned choice, Escape, keys held at start-up or from the screen before, and what each frame shows:
// the logo drawn opaque and centred, the item texts, and nothing left over from earlier frames.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "core/input.h"
#include "frontend/menu.h"
#include "platform/text/ttftext.h"
#include "tests/harness/harness.h"
#include "tests/unit/bmp_builder.h"

namespace {

const Rgb kSelected{200, 200, 255};
const Rgb kOther{120, 120, 120};
const Rgb kBlack{0, 0, 0};
const int kItemY[4] = {260, 300, 340, 380};

// Runs the menu in a private folder of links to the game's data files.
class Menu : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        folder = std::make_unique<GameFolder>(PK_GAME_DIR, without);
    }
    void TearDown() override { folder.reset(); }
    std::vector<std::string> without;
    std::unique_ptr<GameFolder> folder;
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

// Escape ends the menu at the loop's test, with no flip after the press: only the sample taken on the
// way out makes it a held key for the next screen.
TEST_F(Menu, EscapeThatClosedTheMenuIsHeldForTheNextScreen)
{
    FrameScript script;
    script.Down(2, KEY_ESC).Limit(10).Install();
    EXPECT_EQ(DisplayMainMenu(0, 0), 3);
    EXPECT_EQ(script.Flips(), 3);
    EXPECT_TRUE(ButtonEscapePressed());
    EXPECT_FALSE(ButtonEscapeDown());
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

// A key still held from the screen before (sampled twice, so no longer an edge) is no press: the menu
// waits while it is held and acts only on the next press after its release.
TEST_F(Menu, KeysHeldFromTheScreenBeforeAreNotPresses)
{
    struct Case {
        const char* name;
        int code;
        int result;
        int flips;
    } const cases[] = {
        {"escape", KEY_ESC, 3, 9},          // pressed again at flip 8: the loop test after it leaves
        {"action", KEY_SPACE, 0, 10},       // chosen in the pass after flip 8, whose frame is shown
        {"down", KEY_DOWN, 3, 14},          // Down again at flip 8 moves to QUIT, chosen at flip 12
        {"other action key", KEY_RCONTROL, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessReset();
        key[c.code] = 1;
        UpdateInput();
        UpdateInput();
        FrameScript script;
        script.Capture(4).Up(5, c.code).Down(8, c.code).Up(10, c.code).Tap(12, KEY_ENTER).Limit(20).Install();
        EXPECT_EQ(DisplayMainMenu(0, 0), c.result);
        EXPECT_EQ(script.Flips(), c.flips);
        ASSERT_NE(script.Frame(4), nullptr);
        EXPECT_EQ(HighlightedItem(script.Frame(4)), 0) << "held for five frames";
    }
}

// Each pass starts from a black frame: whatever the screen before left in back_buffer is gone from the
// first frame on, and a highlight that moves on leaves no trace of its colour behind.
TEST_F(Menu, EveryFrameStartsBlack)
{
    const Rgb leftOver{40, 80, 120};
    clear_to_color(back_buffer, makecol(leftOver.r, leftOver.g, leftOver.b));
    FrameScript script;
    script.Capture(0).Tap(1, KEY_DOWN).Capture(3).Tap(3, KEY_ESC).Limit(10).Install();
    EXPECT_EQ(DisplayMainMenu(0, 0), 3);
    for (int flip : {0, 3}) {
        SCOPED_TRACE(flip);
        BITMAP* frame = script.Frame(flip);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(CountColour(frame, 0, 0, 640, 480, leftOver), 0) << SaveFrame(frame, "menu_leftover");
        EXPECT_EQ(PixelAt(frame, 0, 0), kBlack);
        EXPECT_EQ(PixelAt(frame, 639, 479), kBlack);
    }
    // After the move NEW GAME is plain grey text over black: no pixel tinted by the old highlight.
    BITMAP* moved = script.Frame(3);
    EXPECT_EQ(HighlightedItem(moved), 3);
    int tinted = 0;
    for (int y = kItemY[0]; y < kItemY[0] + 36; ++y)
        for (int x = 0; x < 640; ++x) {
            const Rgb p = PixelAt(moved, x, y);
            tinted += p.r != p.g || p.g != p.b || p.r > kOther.r;
        }
    EXPECT_EQ(tinted, 0) << SaveFrame(moved, "menu_moved");
}

// Every row shows its own text, or the question marks of a locked mode, in its colour, centred at its
// height: the rows below the logo are exactly the four lines written by the text layer.
TEST_F(Menu, RowsShowTheItemTextsAndLockedModesTheirMarks)
{
    ALFONT_FONT* font36 = alfont_load_font("carbon.ttf");
    ASSERT_NE(font36, nullptr);
    ASSERT_EQ(alfont_set_font_size(font36, 36), 0);
    struct Case {
        int mario, spin;
        const char* rows[4];
    } const cases[] = {
        {0, 0, {"NEW GAME", "????? ??????", "???? ??????", "QUIT"}},
        {1, 0, {"NEW GAME", "MARIO ATTACK", "???? ??????", "QUIT"}},
        {0, 1, {"NEW GAME", "????? ??????", "SPIN ATTACK", "QUIT"}},
        {1, 1, {"NEW GAME", "MARIO ATTACK", "SPIN ATTACK", "QUIT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mario) + " " + std::to_string(c.spin));
        HeadlessReset();
        FrameScript script;
        script.Capture(0).Tap(0, KEY_ESC).Limit(5).Install();
        DisplayMainMenu(c.mario, c.spin);
        ASSERT_NE(script.Frame(0), nullptr);
        BITMAP* want = create_bitmap(640, 480);
        clear_to_color(want, makecol(0, 0, 0));
        for (int i = 0; i < 4; ++i) {
            const Rgb colour = i == 0 ? kSelected : kOther;
            alfont_textout_centre_aa(want, font36, c.rows[i], 320, kItemY[i],
                                     makecol(colour.r, colour.g, colour.b));
        }
        int differing = 0;
        for (int y = 250; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                differing += getpixel(script.Frame(0), x, y) != getpixel(want, x, y);
        EXPECT_EQ(differing, 0) << SaveFrame(script.Frame(0), "menu_rows");
        destroy_bitmap(want);
    }
    alfont_destroy_font(font36);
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
    EXPECT_EQ(CountOther(screen, 0, 0, 640, 120, kBlack), 0);  // nothing above the logo
    EXPECT_EQ(CountOther(screen, 0, 120 + logo->h, 640, 260, kBlack), 0);
    destroy_bitmap(logo);
}

// A logo of odd width holding the mask colour: drawn opaque, magenta and all, its left edge at
// 320 - width / 2 (the halving truncates), and nothing else in its rows.
class MenuOwnLogo : public Menu {
protected:
    MenuOwnLogo() { without = {"logo.bmp"}; }
};

TEST_F(MenuOwnLogo, IsDrawnOpaqueWithItsMagentaAtThreeHundredTwentyLessHalfItsWidth)
{
    bmptest::Image img;
    img.w = 41;
    img.h = 9;
    img.px.assign(img.w * img.h, 0x3060c0);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if ((x / 4 + y / 3) % 2 == 0)
                img.px[y * img.w + x] = 0xff00ff;
    img.px[0] = 0xffff00;                       // top-left corner marks the placement
    img.px[img.w * img.h - 1] = 0x00ff00;       // and the bottom-right corner
    const bmptest::Bytes bytes = bmptest::Encode(img, {});
    std::ofstream("logo.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));

    FrameScript script;
    script.Capture(0).Tap(0, KEY_ESC).Limit(5).Install();
    DisplayMainMenu(0, 0);
    BITMAP* frame = script.Frame(0);
    ASSERT_NE(frame, nullptr);
    const int x0 = 320 - 41 / 2;  // 300
    int mismatches = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint32_t c = img.At(x, y);
            mismatches += !(PixelAt(frame, x0 + x, 120 + y) ==
                            Rgb{int(c >> 16), int(c >> 8) & 0xff, int(c) & 0xff});
        }
    EXPECT_EQ(mismatches, 0) << SaveFrame(frame, "menu_own_logo");
    EXPECT_EQ(CountOther(frame, 0, 0, 640, 120, kBlack), 0);
    EXPECT_EQ(CountOther(frame, 0, 120, 640, 250, kBlack), img.w * img.h);
}

// Each pass clears only the logo and the lines of the pass before: every frame is the one a full clear
// gives, from the first (over what the screen before left) through a highlight walking down and up,
// with the game's font and logo, with the modes locked, and in the built-in font without a logo.
TEST_F(Menu, FramesMatchFramesDrawnOnAFullyClearedBuffer)
{
    struct Case {
        const char* name;
        std::vector<std::string> without;
        int mario, spin;
    } const cases[] = {
        {"game files", {}, 1, 1},
        {"locked modes", {}, 0, 0},
        {"built-in font, no logo", {"carbon.ttf", "logo.bmp"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.reset();
        folder = std::make_unique<GameFolder>(PK_GAME_DIR, c.without);
        const FullClearComparison r = CompareWithFullClears(
            [](FrameScript& s) {
                int flip = 1;
                for (int keyCode : {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_UP, KEY_UP, KEY_UP, KEY_DOWN}) {
                    s.Tap(flip, keyCode);
                    flip += 2;
                }
                s.Tap(flip + 1, KEY_ESC).Limit(40);
            },
            [&] { DisplayMainMenu(c.mario, c.spin); }, "menu_partial_clear");
        EXPECT_EQ(r.played.size(), 17u);
        EXPECT_EQ(r.firstDiffering, -1);
    }
}

TEST_F(Menu, WorksWithoutTheFontOrTheLogo)
{
    folder.reset();
    GameFolder bare(PK_GAME_DIR, {"carbon.ttf", "logo.bmp"});
    FrameScript script;
    script.Tap(0, KEY_DOWN).Capture(2).Tap(2, KEY_SPACE).Limit(10).Install();
    EXPECT_EQ(DisplayMainMenu(1, 0), 1);
    ASSERT_NE(script.Frame(2), nullptr);
    EXPECT_EQ(HighlightedItem(script.Frame(2)), 1);
    EXPECT_EQ(CountOther(script.Frame(2), 0, 0, 640, 250, kBlack), 0);
}

}  // namespace
