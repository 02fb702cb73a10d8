// Whole runs played headless through DoTrollRun by the run robot: one that presses only at peasants in
// the window, and ones that press only at nothing. Every pass of the game is checked against the
// scoring and health rules, and the run must end exactly in the pass after health is gone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/input.h"
#include "tests/harness/harness.h"
#include "tests/robot/run_robot.h"
#include "trollrun/trollrun.h"

namespace {


struct Counters {
    int combo, hits, misses, bads, health, score;
    bool inPlay, playing;
};

Counters Read(const TROLLRUN& run)
{
    return {run.combo, run.hits, run.misses, run.bads, run.health, run.score, run.inPlay,
            RunRobot::Playing(run)};
}

// Follows a run flip by flip. Between two flips exactly one pass of some screen's loop ran, with at
// most one attack press, so the change of the counters must be what that press, the peasants that got
// past and a minigame's result make of them.
class RuleCheck {
public:
    explicit RuleCheck(const TROLLRUN& r) : run(r) {}

    void Observe(int flip)
    {
        const Counters cur = Read(run);
        if (!started) {
            if (!cur.playing)
                return;
            started = true;
            EXPECT_EQ(cur.health, 200);
            EXPECT_EQ(cur.score, 0);
            EXPECT_EQ(cur.combo, 0);
            prev = cur;
            return;
        }
        if (cur.playing)
            ++playingFlips;
        const int dh = cur.hits - prev.hits, dm = cur.misses - prev.misses, db = cur.bads - prev.bads;
        EXPECT_GE(dh, 0);
        EXPECT_GE(dm, 0);
        EXPECT_TRUE(db == 0 || (db == 1 && dh == 0)) << "flip " << flip << ": one press per pass";
        Counters want = prev;
        want.hits = cur.hits;
        want.misses = cur.misses;
        want.bads = cur.bads;
        for (int k = 0; k < dh; ++k) {
            want.combo += 1;
            want.health += 1 + want.combo / 25;
            if (want.health > 300)
                want.health = 300;
            want.score += 2 * want.combo + 50;
        }
        if (db) {
            want.combo = 0;
            want.health = want.health - 20 < 0 ? 0 : want.health - 20;
        }
        for (int k = 0; k < dm; ++k) {
            want.combo = 0;
            want.health -= 30;
            if (want.health < 30)
                want.health = 0;
        }
        if (dh == 0 && dm == 0 && db == 0 && (cur.health != prev.health || cur.score != prev.score)) {
            // A minigame's result: won +500 and +10, lost -40, with no bound.
            const bool won = cur.score == prev.score + 500 && cur.health == prev.health + 10;
            const bool lost = cur.score == prev.score && cur.health == prev.health - 40;
            EXPECT_TRUE(won || lost) << "flip " << flip << ": health " << prev.health << " -> "
                                     << cur.health << ", score " << prev.score << " -> " << cur.score;
            wins += won;
            losses += lost;
            want.health = cur.health;
            want.score = cur.score;
        }
        EXPECT_EQ(cur.combo, want.combo) << "flip " << flip;
        EXPECT_EQ(cur.health, want.health) << "flip " << flip;
        EXPECT_EQ(cur.score, want.score) << "flip " << flip;
        // The loop's test at the top of every pass: gone health ends the run before another frame.
        if (prev.inPlay && prev.playing && prev.health <= 0) {
            EXPECT_FALSE(cur.inPlay) << "flip " << flip << ": another frame played with no health";
        }
        if (prev.inPlay && !cur.inPlay) {
            endedAtFlip = flip;
            endedByHealth = prev.health <= 0;
        }
        if (!prev.inPlay) {
            EXPECT_FALSE(cur.inPlay);
        }
        if (dh > 0)
            lastSmashFlip = flip;
        prev = cur;
    }

    const TROLLRUN& run;
    Counters prev{};
    bool started = false;
    int playingFlips = 0, wins = 0, losses = 0;
    int endedAtFlip = -1, lastSmashFlip = -1;
    bool endedByHealth = false;
};

class RobotRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        folder.reset(new GameFolder(PK_GAME_DIR));
    }
    void TearDown() override { folder.reset(); }

    // Taps Escape on every fourth flip once the run is over, to close the results screen.
    static void CloseResults(const RuleCheck& check, int flip)
    {
        if (check.endedAtFlip < 0)
            return;
        key[KEY_ESC] = flip % 4 == 0 ? 1 : 0;
    }
    std::unique_ptr<GameFolder> folder;
};

// A robot that presses only at living peasants in the window smashes with every press: the combo, the
// score and the healing grow as the scoring says, nothing is a "BAD" and nobody gets past.
TEST_F(RobotRun, PressingOnlyAtPeasantsSmashesEveryTime)
{
    srand(20241);
    TROLLRUN run;
    RunRobot robot(run);
    RuleCheck check(run);
    const int playFlips = 2200;  // about 35 seconds of running, two checkpoints or more
    bool escapeHeld = false;
    bool savedFirst = false, savedCombo = false;
    int firstSmashFlip = -100;
    FrameScript script(16);
    script.Tap(1, KEY_SPACE).Limit(60000);
    script.Each(robot.Player());
    script.Each([&](int flip) {
        check.Observe(flip);
        if (check.lastSmashFlip == flip && run.hits == 1 && !savedFirst) {
            SaveFrame(screen, "robot_first_smash");
            savedFirst = true;
            firstSmashFlip = flip;
        }
        if (flip == firstSmashFlip + 8)
            SaveFrame(screen, "robot_gore_flying");
        if (check.lastSmashFlip == flip && run.combo >= 12 && !savedCombo) {
            SaveFrame(screen, "robot_combo");
            savedCombo = true;
        }
        if (escapeHeld) {
            key[KEY_ESC] = 0;
            escapeHeld = false;
        } else if (check.playingFlips >= playFlips && RunRobot::Playing(run)) {
            key[KEY_ESC] = 1;
            escapeHeld = true;
        }
        CloseResults(check, flip);
    });
    script.Install();
    run.DoTrollRun();

    EXPECT_TRUE(check.started);
    EXPECT_GE(check.endedAtFlip, 0);
    EXPECT_FALSE(check.endedByHealth);
    EXPECT_EQ(run.bads, 0);
    EXPECT_EQ(run.misses, 0);
    EXPECT_GE(run.hits, robot.Presses());
    EXPECT_GT(robot.Presses(), 60) << "the robot played";
    EXPECT_EQ(run.combo, run.hits);
    EXPECT_EQ(run.score, run.hits * (run.hits + 1) + 50 * run.hits + 500 * check.wins);
    EXPECT_GE(check.wins + check.losses, 2) << "checkpoints were played";
    RecordProperty("hits", run.hits);
    RecordProperty("score", run.score);
}

struct NothingCase {
    const char* name;
    int startAfterMisses;  // the robot waits for this many peasants to get past first
};
void PrintTo(const NothingCase& c, std::ostream* os) { *os << c.name; }

class RobotRunAtNothing : public RobotRun, public ::testing::WithParamInterface<NothingCase> {};

// Every press at nothing is a "BAD": health falls by 20 a press (and 30 for each peasant that gets
// past), and the run ends in the pass after it reaches 0, by health alone.
TEST_P(RobotRunAtNothing, EndsByHealthExactlyWhenTheRulesSay)
{
    const NothingCase& c = GetParam();
    srand(777);
    TROLLRUN run;
    RunRobot robot(run, RunRobot::Aim::Nothing);
    robot.Enable(c.startAfterMisses == 0);
    RuleCheck check(run);
    int badsWhenEnded = -1;
    FrameScript script(16);
    script.Tap(1, KEY_SPACE).Limit(20000);
    script.Each([&](int flip) {
        if (run.misses >= c.startAfterMisses)
            robot.Enable(true);
        robot.OnFlip(flip);
    });
    script.Each([&](int flip) {
        check.Observe(flip);
        if (check.endedAtFlip == flip)
            badsWhenEnded = run.bads;
        CloseResults(check, flip);
    });
    script.Install();
    run.DoTrollRun();

    EXPECT_TRUE(check.endedByHealth);
    EXPECT_EQ(run.health, 0);
    EXPECT_EQ(run.hits, 0);
    EXPECT_EQ(run.bads, robot.Presses()) << "every press was a BAD";
    EXPECT_EQ(badsWhenEnded, run.bads);
    EXPECT_GE(run.misses, c.startAfterMisses);
    if (c.startAfterMisses == 0) {
        EXPECT_EQ(run.misses, 0);
        EXPECT_EQ(run.bads, 10) << "200 health is ten BADs";
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, RobotRunAtNothing,
                         ::testing::Values(NothingCase{"FromTheFirstFrame", 0},
                                           NothingCase{"AfterAPeasantGotPast", 1}),
                         [](const ::testing::TestParamInfo<NothingCase>& info) { return info.param.name; });

}  // namespace
