// The whole game played headless by robot players, through main's own loop of menu and dispatch: a
// run to 21000 points with its checkpoints and minigames, the results with both notices, the save
// file, a menu that offers both modes, one visit to each mode, and QUIT.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "core/graphics.h"
#include "core/input.h"
#include "core/replay.h"
#include "frontend/menu.h"
#include "frontend/mgmode.h"
#include "frontend/unlocks.h"
#include "tests/harness/harness.h"
#include "tests/robot/minigame_robot.h"
#include "tests/robot/run_robot.h"
#include "tests/screens/run_screens_support.h"
#include "trollrun/trollrun.h"

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kNotice{190, 0, 0};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the player does on each flip, by which of main's screens is running. Menus are driven by taps
// counted from the menu's first flip; the run by the run robot, the minigames by the minigame robot
// (each on a key of its own), and the intro and the closing screens by recognising what they show.
class Player {
public:
    enum Phase { MENU, RUN, MODE };

    explicit Player(TROLLRUN& run) : run(run), runRobot(run, RunRobot::Aim::Peasants, KEY_RCONTROL),
                                     gameRobot(MinigameRobot::WIN, KEY_LCONTROL)
    {
        font.Load("carbon.ttf", 36);
    }

    void Enter(Phase p, std::vector<int> menuKeys = {})
    {
        phase = p;
        flipsInPhase = 0;
        keys = std::move(menuKeys);
        gamesAtEntry = gameRobot.GamesSeen();
        closed = false;
    }

    void OnFlip(int flip)
    {
        ++flipsInPhase;
        key[KEY_SPACE] = 0;
        key[KEY_DOWN] = 0;
        key[KEY_ESC] = 0;
        if (phase == MENU) {
            // One key every fourth flip, each down for one flip.
            const int i = flipsInPhase / 4 - 1;
            if (flipsInPhase % 4 == 0 && i >= 0 && i < static_cast<int>(keys.size()))
                key[keys[i]] = 1;
            if (flipsInPhase == 2)
                menuFrames.push_back(Copy());
            return;
        }
        // A mode's first two stages are played to win, the rest to lose; the run's minigames to win.
        const int played = gameRobot.GamesSeen() - gamesAtEntry;
        if (gameRobot.Seen() == MinigameRobot::OTHER)
            gameRobot.SetGoal(phase == RUN || played < 2 ? MinigameRobot::WIN : MinigameRobot::LOSE);
        gameRobot.OnFlip();
        if (phase == RUN)
            OnRunFlip(flip);
        else
            OnModeFlip();
    }

    static Bitmap Copy()
    {
        Bitmap b(create_bitmap(640, 480));
        blit(screen, b.get(), 0, 0, 0, 0, 640, 480);
        return b;
    }

    bool Shows(int y, const std::string& text, Rgb colour)
    {
        Bitmap line = ReferenceLine(font, TEXT_CENTRE, 320, text, colour, kBlack, true);
        return BandDiffers(screen, 0, y, line.get()) == 0;
    }

    void OnRunFlip(int flip)
    {
        if (!runStarted) {
            if (flipsInPhase == 3) {
                introFrame = Copy();
                key[KEY_SPACE] = 1;  // closes the intro
            }
            runStarted = RunRobot::Playing(run);
            return;
        }
        if (run.inPlay) {
            if (!RunRobot::Playing(run))
                sawCheckpoint = true;
            if (RunRobot::Playing(run) && run.scroll.GetValueFloor() >= 0 && !run.troll.attacking)
                maxSpeed = std::max(maxSpeed, run.scroll.GetUPS());
            runRobot.OnFlip(flip);
            // With the score reached, one Escape press and release ends the run.
            if (run.score >= 21000 && RunRobot::Playing(run)) {
                runRobot.Enable(false);
                key[KEY_ESC] = escapeFlips++ == 0;
            }
            return;
        }
        if (!closed && Shows(10, "RESULTS", kWhite)) {
            resultsFrame = Copy();
            key[KEY_SPACE] = 1;
            closed = true;
        }
    }

    // The mode's results, when they show, are closed.
    void OnModeFlip()
    {
        const int games = gameRobot.GamesSeen() - gamesAtEntry;
        if (closed || gameRobot.Seen() != MinigameRobot::OTHER)
            return;
        for (int total = 1; total <= games + 1; ++total)
            if (Shows(222, "TOTAL STAGES: " + std::to_string(total), kWhite)) {
                modeTotals.push_back(total);
                modeResults.push_back(Copy());
                key[KEY_SPACE] = 1;
                closed = true;
            }
    }

    TROLLRUN& run;
    RunRobot runRobot;
    MinigameRobot gameRobot;
    GAMEFONT font;
    Phase phase = MENU;
    int flipsInPhase = 0;
    std::vector<int> keys;
    int gamesAtEntry = 0;
    bool closed = false;
    bool runStarted = false;
    bool sawCheckpoint = false;
    double maxSpeed = 0;
    int escapeFlips = 0;
    Bitmap introFrame, resultsFrame;
    std::vector<Bitmap> menuFrames;
    std::vector<int> modeTotals;
    std::vector<Bitmap> modeResults;
};

TEST(Game, ACompleteGameUnlocksBothModesPlaysEachAndQuits)
{
    HeadlessStart();
    GameFolder folder(PK_GAME_DIR);
    // The game is recorded as main records one (seed, the first button sample, the save's flags), so
    // that PK_KEEP_ROBOT_GAME=<file> keeps it as a regression game for the replay tool.
    const std::string recording = folder.Path() + "/robot-game.pkrec";
    ASSERT_TRUE(StartRecordingToFile(recording.c_str(), 2024));
    srand(2024);
    UpdateInput();
    LoadUnlocks("save.dat");  // none in a fresh folder: both modes locked
    ASSERT_FALSE(GetMarioUnlocked());
    ASSERT_FALSE(GetSpinUnlocked());
    SessionUnlocks(0);

    TROLLRUN run;
    Player player(run);
    FrameScript script;
    script.Limit(200000).Each([&](int flip) { player.OnFlip(flip); }).Install();

    // The menu visits, in order: NEW GAME; MARIO ATTACK; SPIN ATTACK; QUIT.
    const std::vector<std::vector<int>> menuKeys = {
        {KEY_SPACE}, {KEY_DOWN, KEY_SPACE}, {KEY_DOWN, KEY_DOWN, KEY_SPACE},
        {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_SPACE}};
    std::vector<int> choices;
    std::vector<std::pair<int, int>> offered;
    std::string saveAfterRun;
    int runGames = 0;
    // main's loop, on this test's TROLLRUN.
    int choice;
    do {
        const size_t visit = choices.size();
        ASSERT_LT(visit, menuKeys.size()) << "the menu came back more often than played";
        player.Enter(Player::MENU, menuKeys[visit]);
        offered.push_back({GetMarioUnlocked() ? 1 : 0, GetSpinUnlocked() ? 1 : 0});
        choice = DisplayMainMenu(offered.back().first, offered.back().second);
        choices.push_back(choice);
        if (choice == 0) {
            player.Enter(Player::RUN);
            run.DoTrollRun();
            saveAfterRun = ReadFile("save.dat");
            runGames = player.gameRobot.GamesSeen();
        } else if (choice == 1) {
            player.Enter(Player::MODE);
            MiniGameMode(0);
        } else if (choice == 2) {
            player.Enter(Player::MODE);
            MiniGameMode(1);
        }
    } while (choice <= 2);

    EXPECT_EQ(choices, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(offered, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {1, 1}, {1, 1}}));

    // The run: its intro, checkpoints with minigames, and an end at 21000 or more.
    ASSERT_NE(player.introFrame, nullptr);
    EXPECT_TRUE(BandDiffers(player.introFrame.get(), 0, 10,
                            ReferenceLine(player.font, TEXT_CENTRE, 320, "THIS IS PEBBLEKNOT!", kWhite,
                                          kBlack, false).get()) == 0);
    EXPECT_TRUE(player.sawCheckpoint);
    EXPECT_GE(runGames, 2) << "minigames played at the run's checkpoints";
    EXPECT_GT(player.maxSpeed, 250.0) << "no minigame sped the run up";
    EXPECT_GE(run.score, 21000);
    EXPECT_GT(run.hits, 100);

    // The results with both notices, then the save file.
    ASSERT_NE(player.resultsFrame, nullptr) << "the run's results were never shown";
    BITMAP* results = player.resultsFrame.get();
    SaveFrame(results, "game_results");
    Bitmap scoreLine = ReferenceLine(player.font, TEXT_CENTRE, 320, "SCORE: " + std::to_string(run.score),
                                     kWhite, kBlack, true);
    EXPECT_EQ(BandDiffers(results, 0, 280, scoreLine.get()), 0);
    EXPECT_EQ(BandDiffers(results, 0, 400, ReferenceLine(player.font, TEXT_CENTRE, 320,
                                                         "MARIO ATTACK UNLOCKED!", kNotice, kBlack, true)
                                               .get()),
              0);
    EXPECT_EQ(BandDiffers(results, 0, 440, ReferenceLine(player.font, TEXT_CENTRE, 320,
                                                         "SPIN ATTACK UNLOCKED!", kNotice, kBlack, true)
                                               .get()),
              0);
    EXPECT_EQ(saveAfterRun, "1 1");
    EXPECT_EQ(ReadFile("save.dat"), "1 1") << "the modes must not change the save file";

    // The next menu names both modes where the first showed question marks.
    ASSERT_EQ(player.menuFrames.size(), 4u);
    SaveFrame(player.menuFrames[1].get(), "game_menu_unlocked");
    for (int y : {300, 340})
        EXPECT_GT(CountOther(player.menuFrames[1].get(), 0, y, 640, y + 36, kBlack), 100);
    Bitmap before(create_bitmap(640, 72)), after(create_bitmap(640, 72));
    blit(player.menuFrames[0].get(), before.get(), 0, 300, 0, 0, 640, 72);
    blit(player.menuFrames[1].get(), after.get(), 0, 300, 0, 0, 640, 72);
    EXPECT_GT(BandDiffers(after.get(), 0, 0, before.get()), 100) << "the mode rows did not change";

    // One visit to each mode: two stages won, the third lost.
    EXPECT_EQ(player.modeTotals, (std::vector<int>{3, 3}));
    if (!player.modeResults.empty())
        SaveFrame(player.modeResults.back().get(), "game_mode_results");
    EndSession();
    if (const char* keep = std::getenv("PK_KEEP_ROBOT_GAME")) {
        std::ofstream(keep, std::ios::binary) << ReadFile(recording);
    }
    HeadlessReset();
}

}  // namespace
