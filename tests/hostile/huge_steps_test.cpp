// A crafted game whose every flip lasts 2^31 - 1 ms: every fading and moving value leaves int's range
// in one frame (the combo text's fade reaches about -6.4e9). The kept recording of it plays through
// to QUIT, and under UBSan no conversion is undefined. PK_KEEP_HUGE_STEPS=<file> plays the game from
// its key pattern instead and writes the recording again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/replay.h"
#include "frontend/menu.h"
#include "frontend/mgmode.h"
#include "frontend/unlocks.h"
#include "program/menuloop.h"
#include "tests/harness/harness.h"
#include "trollrun/trollrun.h"

namespace {

constexpr uint32_t kSeed = 2026;
constexpr unsigned kHugeStep = 0x7fffffffu;
const char* const kKept = PK_SOURCE_DIR "/tests/replays/huge-clock-steps.pkrec";

TEST(HugeClockSteps, TheCraftedGamePlaysThroughToQuit)
{
    HeadlessStart();
    GameFolder folder(PK_GAME_DIR);
    const char* keep = std::getenv("PK_KEEP_HUGE_STEPS");
    FrameScript script(kHugeStep);
    std::string error;
    if (keep) {
        // Space every other flip for the run, then Space and Escape together (the menu takes Escape
        // first, so it quits) every other flip until the game ends.
        ASSERT_TRUE(StartRecordingToFile(keep, kSeed));
        script.Each([](int flip) {
            const bool down = flip % 2 == 0;
            key[KEY_SPACE] = down;
            key[KEY_ESC] = down && flip >= 300;
        });
        script.Limit(5000).Install();
    } else {
        ASSERT_TRUE(StartReplayFromFile(kKept, error)) << error;
    }
    srand(kSeed);
    UpdateInput();
    LoadSessionUnlocks("save.dat");

    TROLLRUN run;
    std::vector<int> choices;
    int choice;
    do {
        choice = DisplayMainMenu(GetMarioUnlocked() ? 1 : 0, GetSpinUnlocked() ? 1 : 0);
        choices.push_back(choice);
        if (choice == 0)
            run.DoTrollRun();
        else if (choice == 1 || choice == 2)
            MiniGameMode(choice - 1);
        ASSERT_LT(choices.size(), 50u) << "the game never quit";
    } while (choice <= 2);
    EXPECT_EQ(choices.front(), 0) << "no run was played";
    EXPECT_EQ(choices.back(), 3);
    EndSession();
    EXPECT_EQ(SessionRecordingLoss(), "");
    script.Uninstall();
    HeadlessReset();
}

}  // namespace
