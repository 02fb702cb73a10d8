// The robot player against the real games, going by the frames alone: it wins both games at low and
// high levels and several frame lengths, loses them when told to, keeps off the keys outside play, and
// reads the disk's angle and the platform's height as drawn.
#include "tests/screens/minigame_support.h"

#include <cmath>

#include "minigames/killmario.h"
#include "minigames/stopdisk.h"
#include "tests/robot/minigame_robot.h"

using namespace mgtest;

namespace {

enum Which { KM, SD };

struct RobotCase {
    const char* name;
    Which game;
    int level;
    unsigned stepMs;
    MinigameRobot::Goal goal;
};
// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name instead
// of dumping the struct's bytes.
void PrintTo(const RobotCase& c, std::ostream* os) { *os << c.name; }

class RobotPlays : public MinigameTest, public ::testing::WithParamInterface<RobotCase> {
protected:
    // The robot goes by the frames alone, so no mixer is opened; soundOn stays false and TearDown
    // then skips FSOUND_Close.
    void SetUp() override { StartIn({}, false); }
};

TEST_P(RobotPlays, WinsOrLosesAsTold)
{
    const RobotCase& c = GetParam();
    MinigameRobot robot(c.goal);
    KILLMARIO km;
    STOPDISK sd;
    FrameScript script(c.stepMs);
    int pressedOutsidePlay = 0, platformMisread = 0, platformReadings = 0;
    // The hook runs at every flip, inside PlayGame. The robot acts first, so the key state checked
    // after it is the one it has just chosen for the frame on screen.
    script.Limit(4000).Each([&](int) {
        robot.OnFlip();
        const bool playing = TimerShown(screen);
        if (!playing && key[KEY_SPACE])
            ++pressedOutsidePlay;
        // The platform's height is compared only while Mario stands. The object's value is
        // fractional, so its floor is what the whole pixel row read from the frame must equal.
        if (c.game == KM && playing && km.mario.standing) {
            ++platformReadings;
            platformMisread += robot.ReadPlatformY(screen) != km.platform.y.GetValueFloor();
        }
    });
    script.Install();
    bool won;
    if (c.game == KM) {
        km.LoadArt();
        won = km.PlayGame(c.level);
        km.ReleaseArt();
    } else {
        sd.LoadArt();
        won = sd.PlayGame(c.level);
        sd.ReleaseArt();
    }
    EXPECT_EQ(won, c.goal == MinigameRobot::WIN);
    EXPECT_GT(robot.Presses(), 0);  // it lost by playing, not by sitting still
    EXPECT_EQ(robot.GamesSeen(), 1);
    EXPECT_EQ(robot.Seen(), c.game == KM ? MinigameRobot::KILL_MARIO : MinigameRobot::STOP_THE_DISK);
    EXPECT_EQ(pressedOutsidePlay, 0);
    if (c.game == KM) {
        // Without a minimum number of readings, zero misreadings would also pass when the platform
        // was never read at all.
        EXPECT_GT(platformReadings, 10);
        EXPECT_EQ(platformMisread, 0);
    } else {
        // One press settles this game whether the robot is told to win or to lose, so a second one
        // would be a stray.
        EXPECT_EQ(robot.Presses(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, RobotPlays,
    ::testing::Values(RobotCase{"KillMarioLevel1", KM, 1, 16, MinigameRobot::WIN},
                      RobotCase{"KillMarioLevel15", KM, 15, 10, MinigameRobot::WIN},
                      RobotCase{"KillMarioLevel30", KM, 30, 16, MinigameRobot::WIN},
                      RobotCase{"KillMarioLevel30LongFrames", KM, 30, 25, MinigameRobot::WIN},
                      RobotCase{"KillMarioLevel1Lose", KM, 1, 16, MinigameRobot::LOSE},
                      RobotCase{"KillMarioLevel30Lose", KM, 30, 16, MinigameRobot::LOSE},
                      RobotCase{"StopTheDiskLevel1", SD, 1, 16, MinigameRobot::WIN},
                      RobotCase{"StopTheDiskLevel30", SD, 30, 16, MinigameRobot::WIN},
                      RobotCase{"StopTheDiskLevel100LongFrames", SD, 100, 25, MinigameRobot::WIN},
                      RobotCase{"StopTheDiskLevel255", SD, 255, 10, MinigameRobot::WIN},
                      RobotCase{"StopTheDiskLevel1Lose", SD, 1, 16, MinigameRobot::LOSE},
                      RobotCase{"StopTheDiskLevel30Lose", SD, 30, 16, MinigameRobot::LOSE}),
    [](const ::testing::TestParamInfo<RobotCase>& info) { return info.param.name; });

// One robot is kept through all six games, so anything it remembers from one game must not spoil
// the next. Odd levels play Kill Mario and even ones Stop the Disk, which makes the kind change
// every time.
TEST_F(MinigameTest, RobotPlaysGamesInARowAndSitsOutOtherScreens)
{
    MinigameRobot robot;
    KILLMARIO km;
    STOPDISK sd;
    FrameScript script;
    int pressesOnBlank = 0;
    // Shared with the hook by reference: it marks the flips that belong to no game, where a press
    // counts as an error.
    bool blank = false;
    script.Limit(20000).Each([&](int) {
        robot.OnFlip();
        if (blank && key[KEY_SPACE])
            ++pressesOnBlank;
    });
    script.Install();
    int wins = 0;
    for (int level = 1; level <= 6; ++level) {
        // A screen between games, as the run's interludes and the mode's stage screens are.
        blank = true;
        for (int i = 0; i < 20; ++i) {
            ClearScreen(40, 60, 90);
            FlipScreen();
        }
        blank = false;
        if (level % 2) {
            km.LoadArt();
            wins += km.PlayGame(level);
            km.ReleaseArt();
        } else {
            sd.LoadArt();
            wins += sd.PlayGame(level);
            sd.ReleaseArt();
        }
    }
    EXPECT_EQ(wins, 6);
    EXPECT_EQ(robot.GamesSeen(), 6);
    EXPECT_EQ(pressesOnBlank, 0);
}

TEST_F(MinigameTest, RobotReadsTheDiskAngleAsDrawn)
{
    MinigameRobot robot;
    BITMAP* disk = Art("disk.bmp");
    BITMAP* frame = create_bitmap(640, 480);
    double worst = 0;
    for (int a = 0; a < 256; ++a) {
        clear_to_color(frame, makecol(0, 0, 0));
        // Allegro's fixed-point angles have 256 units to the circle, so the loop covers one full
        // turn in whole units.
        rotate_sprite(frame, disk, 140, 140, itofix(a));
        masked_blit(Art("arrow.bmp"), frame, 0, 0, 400, 212, 96, 56);
        const double read = robot.ReadDiskAngle(frame);
        // This must come before the error is measured: -1 means no disk was found, yet at angle 0
        // it would count as an error of only 1 and pass the limit below.
        ASSERT_GE(read, 0) << a;
        // The difference is taken around the circle: a reading of 255.5 for angle 0 gives -0.5, an
        // error of 0.5 and not 255.5.
        worst = std::max(worst, std::fabs(std::remainder(read - a, 256.0)));
    }
    EXPECT_LT(worst, 2.0);
    clear_to_color(frame, makecol(0, 0, 0));
    EXPECT_EQ(robot.ReadDiskAngle(frame), -1);
    // Only the frame is freed here; the disk and arrow belong to the cache in Art, which later
    // tests may use again.
    destroy_bitmap(frame);
}

}  // namespace
