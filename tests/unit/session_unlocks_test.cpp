// The unlock flags a program starts on: a recorded game keeps the save's flags in its recording, and
// its replay plays on those, whatever save it finds, without taking an unlock out of that save.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/replay.h"
#include "frontend/unlocks.h"
#include "program/menuloop.h"
#include "tests/harness/harness.h"

namespace {

void WriteSave(const char* text) { std::ofstream("save.dat") << text; }

std::string ReadSave()
{
    std::ifstream in("save.dat");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SessionUnlocks, AReplayPlaysOnTheRecordedFlagsAndKeepsTheSave)
{
    GameFolder folder(PK_GAME_DIR);
    const struct {
        const char *recordedSave, *foundSave;
        bool mario, spin;
        const char* saveAfterWrite;
    } cases[] = {
        {"1 0", "0 0", true, false, "1 0"},
        {"0 0", "1 1", false, false, "1 1"},  // the player's unlocks stay in the file
        {"1 1", "0 1", true, true, "1 1"},
    };
    for (const auto& c : cases) {
        WriteSave(c.recordedSave);
        ASSERT_TRUE(StartRecordingToFile("game.pkrec", 7));
        LoadSessionUnlocks("save.dat");
        EndSession();

        WriteSave(c.foundSave);
        std::string error;
        ASSERT_TRUE(StartReplayFromFile("game.pkrec", error)) << error;
        LoadSessionUnlocks("save.dat");
        EXPECT_EQ(GetMarioUnlocked(), c.mario) << c.recordedSave << " replayed on " << c.foundSave;
        EXPECT_EQ(GetSpinUnlocked(), c.spin) << c.recordedSave << " replayed on " << c.foundSave;
        WriteUnlocks("save.dat");
        EXPECT_EQ(ReadSave(), c.saveAfterWrite) << c.recordedSave << " replayed on " << c.foundSave;
        EndSession();
        KeepSavedUnlocks(false);
    }
}

TEST(SessionUnlocks, WithoutARecordingTheSaveDecides)
{
    GameFolder folder(PK_GAME_DIR);
    WriteSave("0 1");
    LoadSessionUnlocks("save.dat");
    EXPECT_FALSE(GetMarioUnlocked());
    EXPECT_TRUE(GetSpinUnlocked());
}

}  // namespace
