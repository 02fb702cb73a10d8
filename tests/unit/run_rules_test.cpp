// The run's rules on plain numbers, with no Allegro and no run: the balance a player feels, at the
// edges where an off-by-one would show.
#include "trollrun/rules.h"

#include <gtest/gtest.h>

namespace {

// One row of the health table; the rule is a function pointer, so a single loop can check both
// penalties.
struct HealthCase {
    const char* name;
    int (*rule)(int);
    int before, after;
};

// A bad press costs 20 and stops at 0. A miss costs 30, but a remainder under 30 also becomes 0:
// 60 leaves 30, while 59 would leave 29 and gives 0.
TEST(RunRules, HealthAfterBadAndMiss)
{
    const HealthCase cases[] = {
        {"bad at 100", HealthAfterBad, 100, 80},
        {"bad at 20 leaves nothing", HealthAfterBad, 20, 0},
        {"bad at 15 stops at 0", HealthAfterBad, 15, 0},
        {"miss at 100", HealthAfterMiss, 100, 70},
        {"miss at 60 leaves 30", HealthAfterMiss, 60, 30},
        {"miss at 59 ends the run", HealthAfterMiss, 59, 0},
        {"miss at 20 stops at 0", HealthAfterMiss, 20, 0},
    };
    for (const HealthCase& c : cases)
        EXPECT_EQ(c.rule(c.before), c.after) << c.name;
}

// The combo passed in already includes the smash being scored. Score is 50 + 2 * combo, so 24
// gives 98; healing is 1 + combo / 25 in whole numbers, so 50 heals 3, up to 300 health.
TEST(RunRules, ASmashScoresAndHealsWithItsCombo)
{
    struct Case {
        int health, combo, health2, score;
    } cases[] = {
        {100, 1, 101, 52},   // the first smash of a combo
        {100, 24, 101, 98},
        {100, 25, 102, 100}, // one more point from the 25th on
        {100, 50, 103, 150},
        {299, 50, 300, 150}, // 299 + 1 + 2 capped
        {300, 1, 300, 52},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HealthAfterSmash(c.health, c.combo), c.health2) << "health " << c.health << " combo " << c.combo;
        EXPECT_EQ(SmashScore(c.combo), c.score) << "combo " << c.combo;
    }
    // Two peasants in one press at combo 3 before: 58 + 60.
    EXPECT_EQ(SmashScore(4) + SmashScore(5), 118);
}

TEST(RunRules, AMinigameChangesScoreHealthAndSpeed)
{
    EXPECT_EQ(ScoreAfterMiniGame(1000, true), 1500);
    EXPECT_EQ(ScoreAfterMiniGame(1000, false), 1000);
    // Winning adds 10 health and losing takes 40, with neither limit of the other health rules
    // applied.
    EXPECT_EQ(HealthAfterMiniGame(295, true), 305) << "a won minigame is not capped";
    EXPECT_EQ(HealthAfterMiniGame(30, false), -10) << "a lost minigame has no floor";
    EXPECT_EQ(SpeedAfterMiniGame(kRunStartSpeed), 250);
    EXPECT_EQ(SpeedAfterMiniGame(500), 550);
    // 520 and 550 both end at 550, the top speed.
    EXPECT_EQ(SpeedAfterMiniGame(520), 550);
    EXPECT_EQ(SpeedAfterMiniGame(550), 550);
}

TEST(RunRules, TheAttackWindowAndTheEscapeLine)
{
    const int s = 1000;
    // Both bounds are exclusive, so offsets 241 to 349 from the scroll position hit.
    EXPECT_FALSE(InAttackWindow(s + 240, s));
    EXPECT_TRUE(InAttackWindow(s + 241, s));
    EXPECT_TRUE(InAttackWindow(s + 349, s));
    EXPECT_FALSE(InAttackWindow(s + 350, s));
    EXPECT_TRUE(InAttackWindow(-700 + 300, -700)) << "the run-in's negative view counts as it is";
    EXPECT_FALSE(GotPastTroll(s + 220, s));
    EXPECT_TRUE(GotPastTroll(s + 219, s));
}

TEST(RunRules, ScoresThatEarnTheModes)
{
    // Reaching the threshold exactly is enough.
    EXPECT_FALSE(ScoreEarnsMode(14999, kMarioUnlockScore));
    EXPECT_TRUE(ScoreEarnsMode(15000, kMarioUnlockScore));
    EXPECT_FALSE(ScoreEarnsMode(20999, kSpinUnlockScore));
    EXPECT_TRUE(ScoreEarnsMode(21000, kSpinUnlockScore));
}

TEST(RunRules, TheHealthBarsPercentage)
{
    EXPECT_EQ(HealthPercent(300), 100);
    // 200 of 300 is 66.67 percent, and integer division drops the fraction.
    EXPECT_EQ(HealthPercent(200), 66);
    EXPECT_EQ(HealthPercent(-10), -3) << "truncated toward zero";
}

}  // namespace
