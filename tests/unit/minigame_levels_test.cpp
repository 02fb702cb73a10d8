// How the level sets each minigame's difficulty, on plain numbers with no Allegro.
#include "minigames/levels.h"

#include <gtest/gtest.h>

namespace {

// Levels 14 and 29 lie just below the two thresholds, 15 and 30 on them, and 255 shows that the
// count stays at two.
TEST(MinigameLevels, KillMarioLosesAFireballAtLevels15And30)
{
    const struct {
        int level, taken;
    } cases[] = {{1, 0}, {14, 0}, {15, 1}, {29, 1}, {30, 2}, {255, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(KillMarioFireballsTaken(c.level), c.taken) << "level " << c.level;
    // The bonus is four per level at both points.
    EXPECT_EQ(KillMarioSpeedBonus(1), 4.0);
    EXPECT_EQ(KillMarioSpeedBonus(30), 120.0);
}

TEST(MinigameLevels, StopTheDiskSpinsFasterUpToItsTop)
{
    EXPECT_EQ(StopDiskClockSpeed(1), -153.0);
    EXPECT_EQ(StopDiskClockSpeed(100), -450.0);
    // The spin fits 300 + 7 * level up to 650: level 49 gives 643, 50 reaches the top and 51 stays
    // there.
    EXPECT_EQ(StopDiskSpinSpeed(1), 307);
    EXPECT_EQ(StopDiskSpinSpeed(49), 643);
    EXPECT_EQ(StopDiskSpinSpeed(50), 650);
    EXPECT_EQ(StopDiskSpinSpeed(51), 650);
}

TEST(MinigameLevels, TheDisksWinningAngles)
{
    // The winning arc wraps from 255 to 0, so its ends are 248 and 13; 247 and 14 are the nearest
    // misses.
    for (int a : {248, 254, 255, 0, 13})
        EXPECT_TRUE(StopDiskAngleWins(a)) << a;
    for (int a : {247, 128, 14})
        EXPECT_FALSE(StopDiskAngleWins(a)) << a;
}

TEST(MinigameLevels, TheModesLevelStopsAt255)
{
    EXPECT_EQ(NextModeLevel(1), 2);
    EXPECT_EQ(NextModeLevel(254), 255);
    EXPECT_EQ(NextModeLevel(255), 255);
}

}  // namespace
