// The minigame-only modes played stage by stage on the real games: the stage numbers shown, the level
// each game is played at (read from its countdown's speed), the total counting the lost stage, the
// cap at level 255, and leaving the results into a menu that does not quit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "core/input.h"
#include "core/timer.h"
#include "frontend/menu.h"
#include "frontend/mgmode.h"
#include "minigames/killmario.h"
#include "minigames/stopdisk.h"
#include "tests/harness/harness.h"
#include "tests/screens/run_screens_support.h"

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};

// Plays a mode from the frame hook. While a game's countdown is on the processing list the game is
// in play: its level is read from the countdown's first speed, and Stop the Disk is won by a press in
// its second pass (the disk a few units past its start) or lost by one in its tenth, then ended at
// once by an Escape release; Kill Mario is left alone and lost. The stage screens and the title
// splashes are hurried through with half-second frames. After the last planned game the results
// screen is closed on its third frame by `closeKey`, which is left held.
class StageRobot {
public:
    StageRobot(int kind, std::vector<bool> plan, int closeKey, bool holdAtEnd)
        : kind(kind), plan(std::move(plan)), closeKey(closeKey), holdAtEnd(holdAtEnd)
    {
    }

    void OnFlip(int flip)
    {
        VECTOR& timeLeft = kind == 0 ? killMario.timeLeft : stopDisk.timeLeft;
        const bool on = timeLeft.IsOnProcessingList();
        if (on && !inGame) {
            inGame = true;
            playFlip = 0;
            const int ups = static_cast<int>(-timeLeft.GetUPS());
            levels.push_back(kind == 0 ? (ups - 200) / 4 : (ups - 150) / 3);
        }
        const bool firstAfterGame = !on && (inGame || flip == 0);
        if (!on)
            inGame = false;
        if (inGame) {
            ++playFlip;
            if (kind == 1) {
                const size_t game = levels.size() - 1;
                const bool win = game < plan.size() && plan[game];
                const int pressAt = win ? 1 : 10;
                key[KEY_SPACE] = playFlip == pressAt;
                key[KEY_ESC] = playFlip == pressAt + 1;
                // The flip that samples the Escape release that ends the last game also samples a
                // new press of the action button, held from then on.
                if (holdAtEnd && playFlip == pressAt + 2 && levels.size() == plan.size())
                    holding = true;
                key[KEY_SPACE] = key[KEY_SPACE] || holding;
            }
            return;
        }
        key[KEY_SPACE] = holding;
        key[KEY_ESC] = 0;
        gameClock += 484;
        if (firstAfterGame && levels.size() < plan.size() + (flip == 0 ? 1 : 0))
            stageFrames.push_back(Copy());
        if (levels.size() == plan.size() && flip > 0) {
            ++resultsFlips;
            if (resultsFlips == 3) {
                results = Copy();
                key[closeKey] = 1;
            }
            if (resultsFlips > 3)
                key[closeKey] = 1;
        }
    }

    static Bitmap Copy()
    {
        Bitmap b(create_bitmap(640, 480));
        blit(screen, b.get(), 0, 0, 0, 0, 640, 480);
        return b;
    }

    KILLMARIO killMario;
    STOPDISK stopDisk;
    const int kind;
    const std::vector<bool> plan;
    const int closeKey;
    const bool holdAtEnd;
    bool holding = false;
    bool inGame = false;
    int playFlip = 0;
    int resultsFlips = 0;
    std::vector<int> levels;
    std::vector<Bitmap> stageFrames;
    Bitmap results;
};

class MiniGameModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        folder = std::make_unique<GameFolder>(PK_GAME_DIR);
        font.Load("carbon.ttf", 36);
        ASSERT_TRUE(font.Loaded());
    }
    void TearDown() override
    {
        HeadlessReset();
        folder.reset();
    }

    // Plays the mode to its results; the robot is left as the mode left it.
    std::unique_ptr<StageRobot> Play(int kind, std::vector<bool> plan, int closeKey = KEY_SPACE,
                                     bool holdAtEnd = false)
    {
        auto robot = std::make_unique<StageRobot>(kind, std::move(plan), closeKey, holdAtEnd);
        FrameScript script;
        script.Limit(60000).Each([r = robot.get()](int flip) { r->OnFlip(flip); }).Install();
        MiniGameMode(kind, robot->killMario, robot->stopDisk);
        EXPECT_EQ(robot->resultsFlips, 3) << "the results closed on another frame than the press";
        return robot;
    }

    // The frame shows only this white line, centred on y 240.
    void ExpectOnlyLine(BITMAP* frame, const std::string& text)
    {
        ASSERT_NE(frame, nullptr);
        Bitmap line = ReferenceLine(font, TEXT_CENTRE, 320, text, kWhite, kBlack, true);
        EXPECT_EQ(BandDiffers(frame, 0, 222, line.get()), 0) << text;
        EXPECT_EQ(CountOther(frame, 0, 0, 640, 222, kBlack), 0) << text;
        EXPECT_EQ(CountOther(frame, 0, 258, 640, 480, kBlack), 0) << text;
    }

    std::unique_ptr<GameFolder> folder;
    GAMEFONT font;
};

TEST_F(MiniGameModes, LosingTheFirstStageShowsATotalOfOne)
{
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind == 0 ? "MARIO ATTACK" : "SPIN ATTACK");
        HeadlessReset();
        auto robot = Play(kind, {false});
        EXPECT_EQ(robot->levels, std::vector<int>{1});
        ASSERT_EQ(robot->stageFrames.size(), 1u);
        ExpectOnlyLine(robot->stageFrames[0].get(), "STAGE 1");
        ExpectOnlyLine(robot->results.get(), "TOTAL STAGES: 1");
        SaveFrame(robot->results.get(), "mgmode_results_kind" + std::to_string(kind));
        key[KEY_SPACE] = 0;
    }
}

TEST_F(MiniGameModes, WinningFourAndLosingTheFifthShowsFive)
{
    auto robot = Play(1, {true, true, true, true, false});
    EXPECT_EQ(robot->levels, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(robot->stageFrames.size(), 5u);
    for (int s = 0; s < 5; ++s)
        ExpectOnlyLine(robot->stageFrames[s].get(), "STAGE " + std::to_string(s + 1));
    SaveFrame(robot->stageFrames[2].get(), "mgmode_stage3");
    ExpectOnlyLine(robot->results.get(), "TOTAL STAGES: 5");
}

TEST_F(MiniGameModes, FromStage255TheLevelStays255)
{
    std::vector<bool> plan(259, true);
    plan.back() = false;
    auto robot = Play(1, plan);
    ASSERT_EQ(robot->levels.size(), 259u);
    for (int s = 1; s <= 259; ++s)
        ASSERT_EQ(robot->levels[s - 1], s < 255 ? s : 255) << "stage " << s;
    ASSERT_EQ(robot->stageFrames.size(), 259u);
    ExpectOnlyLine(robot->stageFrames[258].get(), "STAGE 259");
    ExpectOnlyLine(robot->results.get(), "TOTAL STAGES: 259");
}

// About one second whatever is pressed; a first frame of more than a second is the only one.
TEST_F(MiniGameModes, TheStageScreenLastsAboutASecondAndIgnoresButtons)
{
    struct Case { unsigned firstMs; int flips; };
    for (const Case& c : {Case{16, 63}, Case{500, 33}, Case{1000, 2}, Case{1001, 1}}) {
        SCOPED_TRACE(c.firstMs);
        HeadlessReset();
        FrameScript script;
        script.StepMsAt(0, c.firstMs).Tap(1, KEY_SPACE).Tap(3, KEY_ESC).Capture(0).Limit(100).Install();
        DisplayStage(7);
        EXPECT_EQ(script.Flips(), c.flips);
        ExpectOnlyLine(script.Frame(0), "STAGE 7");
    }
}

// After their first pass the two screens clear nothing: the strip they copy opaque is all they draw.
// Every frame is still the one a full clear gives, the first over what the screen before left.
TEST_F(MiniGameModes, StageAndResultsFramesMatchFramesDrawnOnAFullyClearedBuffer)
{
    const FullClearComparison stage =
        CompareWithFullClears([](FrameScript& s) { s.Limit(100); }, [] { DisplayStage(7); }, "mgmode_stage");
    EXPECT_EQ(stage.played.size(), 63u);
    EXPECT_EQ(stage.firstDiffering, -1);
    const FullClearComparison results = CompareWithFullClears([](FrameScript& s) { s.Tap(4, KEY_ENTER).Limit(20); },
                                                              [] { DisplayResults(12); }, "mgmode_results");
    EXPECT_EQ(results.played.size(), 5u);
    EXPECT_EQ(results.firstDiffering, -1);
}

// A press sampled by the last game's last flip and still held is not a new press for the results:
// they stay until Escape goes down on their third frame.
TEST_F(MiniGameModes, AButtonHeldFromTheLastGameDoesNotCloseTheResults)
{
    auto robot = Play(1, {true, false}, KEY_ESC, true);
    EXPECT_EQ(robot->levels, (std::vector<int>{1, 2}));
    ExpectOnlyLine(robot->results.get(), "TOTAL STAGES: 2");
    key[KEY_SPACE] = 0;
}

// The Escape press that leaves the results is already the previous sample when the menu starts, so
// the menu stays up, even with Escape still held, until a press of its own.
TEST_F(MiniGameModes, EscapeLeavingTheResultsReturnsToAMenuThatDoesNotQuit)
{
    auto robot = Play(1, {false}, KEY_ESC);
    ASSERT_TRUE(key[KEY_ESC]);
    FrameScript script;
    script.Up(3, KEY_ESC).Tap(6, KEY_SPACE).Limit(20).Install();
    EXPECT_EQ(DisplayMainMenu(1, 1), 0);
    EXPECT_EQ(script.Flips(), 8) << "the menu shows the frame of the press, then returns";
}

// Without "carbon.ttf" the mode's two screens write their line in the built-in font and end as usual.
TEST(MiniGameModesWithoutFont, StageAndResultsWriteInTheBuiltInFont)
{
    HeadlessStart();
    GameFolder folder(PK_GAME_DIR, {"carbon.ttf"});
    {
        FrameScript script;
        script.Capture(0).Limit(100).Install();
        DisplayStage(12);
        EXPECT_EQ(script.Flips(), 63);
        EXPECT_GT(CountColour(script.Frame(0), 0, 222, 640, 258, kWhite), 100);
    }
    {
        FrameScript script;
        script.Capture(0).Tap(2, KEY_ENTER).Limit(10).Install();
        DisplayResults(12);
        EXPECT_EQ(script.Flips(), 3);
        SaveFrame(script.Frame(0), "mgmode_results_builtin_font");
        EXPECT_GT(CountColour(script.Frame(0), 0, 222, 640, 258, kWhite), 100);
        EXPECT_EQ(CountOther(script.Frame(0), 0, 0, 640, 222, kBlack), 0);
    }
    HeadlessReset();
}

}  // namespace
