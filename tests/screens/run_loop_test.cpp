// The troll run played headless flip by flip: the run-in, the troll on the hill, the checkpoints and
// the speed they add, Escape, the attack pose, the end by health, two runs in a row, and the unlocks
// granted at the end. The troll's frames are solid fixture blocks so that a frame shows exactly where
// it stands, how it leans and which pose it is in; peasants and flags are left out of the folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "core/sound.h"
#include "frontend/unlocks.h"
#include "platform/sound/fsound_test.h"
#include "tests/harness/harness.h"
#include "tests/screens/run_loop_support.h"
#include "trollrun/trollrun.h"

namespace {

using namespace runtest;

const Rgb kDisk{5, 250, 5}, kLava{250, 120, 5};

class Run : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        srand(7);
        folder = std::make_unique<GameFolder>(
            PK_GAME_DIR, std::vector<std::string>{"troll1.bmp", "troll2.bmp", "troll3.bmp", "troll4.bmp",
                                                  "peasant1.bmp", "peasant2.bmp", "peasant3.bmp", "mgflag.bmp",
                                                  "disk.bmp", "lava.bmp"});
        WriteTrollFrames(folder->Path());
        // Solid stand-ins that tell the two minigames apart on the screen.
        WriteBmp(folder->Path() + "/disk.bmp", 80, 80, [](int, int) { return kDisk; });
        WriteBmp(folder->Path() + "/lava.bmp", 64, 40, [](int, int) { return kLava; });
        ChangeUnlock(false, false);
    }
    void TearDown() override
    {
        for (BITMAP* b : kept)
            destroy_bitmap(b);
        folder.reset();
    }

    // A copy of the frame just shown.
    BITMAP* Keep(BITMAP* frame)
    {
        BITMAP* copy = create_bitmap(frame->w, frame->h);
        blit(frame, copy, 0, 0, 0, 0, frame->w, frame->h);
        kept.push_back(copy);
        return copy;
    }

    // Where the ground must show the hill of the view at s: every column but the troll's and those
    // where the health bar and its percentage cover a low hill.
    int GroundMismatches(BITMAP* frame, int s)
    {
        const int left = s < 0 ? 0 : s, trollX = s < 0 ? s + 220 : 220;
        int bad = 0;
        for (int c = 0; c < 640; ++c) {
            if (c >= trollX - 20 && c < trollX + 130)
                continue;
            if (c >= 415 && CalculateYFromSineHill(c + left) > 434)
                continue;
            bad += HillMismatches(frame, left, c, c + 1);
        }
        return bad;
    }

    // The troll image's rotated block in the frame: its centre over x + 55, 76 above the hill at
    // s + 275, leaning by the hill's tilt there.
    void ExpectTrollOnHill(BITMAP* frame, int s, const char* what)
    {
        const int x = s < 0 ? s + 220 : 220, foot = s + 275;
        const Blob b = FindBlob(frame, {kTrollColour[0], kTrollColour[1]});
        EXPECT_GT(b.count, kTrollW * kTrollH * 95 / 100) << what << " s " << s;
        EXPECT_NEAR(b.cx, x + 54.5, 0.6) << what << " s " << s;
        EXPECT_NEAR(b.cy, CalculateYFromSineHill(foot) - 76 + 37.5, 0.6) << what << " s " << s;
        EXPECT_NEAR(b.angle, CalculateTangentAngleForX(foot), 0.3) << what << " s " << s;
    }

    // Escape goes down at one run flip and up at the next.
    static void TapEscape(int runFlip, int at)
    {
        if (runFlip == at)
            key[KEY_ESC] = 1;
        if (runFlip - 1 == at)  // not at + 1: "never" is INT_MAX
            key[KEY_ESC] = 0;
    }

    // Puts the view where the next frame shows s (at the player's 200 pixels per second and 16 ms).
    void JumpTo(int s) { run.scroll.SetValue(s - run.scroll.GetUPS() * 0.016 + 0.5); }

    std::unique_ptr<GameFolder> folder;
    std::vector<BITMAP*> kept;
    TROLLRUN run;
};

TEST_F(Run, TheTrollRunsOntoTheStandingHillDuringTheRunIn)
{
    struct Shot {
        int s;
        BITMAP* frame;
    };
    std::vector<Shot> shots;
    const int wanted[] = {-700, -400, -200, -90, 0, 30};
    const size_t n = sizeof wanted / sizeof wanted[0];
    int done = INT_MAX;
    RunPlayer player(run, 16);
    player.OnRun([&](int f) {
        const int s = run.scroll.GetValueFloor();
        if (shots.size() < n && s >= wanted[shots.size()])
            shots.push_back({s, Keep(screen)});
        if (shots.size() == n && done == INT_MAX)
            done = f;
        TapEscape(f, done);
    });
    player.Play();
    ASSERT_EQ(shots.size(), n);
    EXPECT_EQ(shots[0].s, -700);  // the first frame of the run
    for (const Shot& shot : shots) {
        if (shot.s + 220 <= -kTrollW) {
            EXPECT_EQ(FindBlob(shot.frame, {kTrollColour[0], kTrollColour[1]}).count, 0) << "s " << shot.s;
        } else if (shot.s + 220 >= 0) {
            ExpectTrollOnHill(shot.frame, shot.s, "run-in");
        }
        EXPECT_EQ(GroundMismatches(shot.frame, shot.s), 0) << "s " << shot.s;
        if (HasFailure())
            SaveFrame(shot.frame, "runin_" + std::to_string(shot.s));
    }
}

TEST_F(Run, TheTrollStandsOnTheHillAndLeansWithIt)
{
    // World x under the troll's feet, and the tilt there.
    const struct { int foot; double tilt; } table[] = {
        {320, -9},   {480, -6.364},   {640, 0},        {800, 6.364},  {960, 9},
        {1280, 0},   {1280 * 4 + 320, -9}, {1280 * 4 + 960, 9}, {1280 * 4 + 1100, 6.957},
    };
    const size_t n = sizeof table / sizeof table[0];
    std::vector<std::pair<int, BITMAP*>> shots;
    RunPlayer player(run, 16);
    player.OnRun([&](int f) {
        run.health = 200;
        run.nextMiniGameX = INT_MAX / 2;  // no checkpoint on the way
        const size_t i = f / 2;
        if (f % 2 == 0 && i < n)
            JumpTo(table[i].foot - 275);
        if (f % 2 == 1 && i < n)
            shots.push_back({run.scroll.GetValueFloor(), Keep(screen)});
        TapEscape(f, 2 * n + 2);
    });
    player.Play();
    ASSERT_EQ(shots.size(), n);
    for (size_t i = 0; i < n; ++i) {
        const int s = shots[i].first;
        ASSERT_NEAR(s, table[i].foot - 275, 1);
        ExpectTrollOnHill(shots[i].second, s, "scrolling");
        EXPECT_NEAR(FindBlob(shots[i].second, {kTrollColour[0], kTrollColour[1]}).angle, table[i].tilt, 0.3)
            << "foot " << table[i].foot;
        EXPECT_EQ(GroundMismatches(shots[i].second, s), 0) << "s " << s;
        if (HasFailure())
            SaveFrame(shots[i].second, "placement_" + std::to_string(s));
    }
}

// The frames of one run as the hook saw them: scroll position, next checkpoint, speed.
struct Seen {
    int s;
    int next;
    double ups;
    int health;
};

// Indices of the flips at which the next checkpoint had moved on: the last flip of a checkpoint's frame.
std::vector<size_t> CheckpointFlips(const std::vector<Seen>& seen)
{
    std::vector<size_t> at;
    for (size_t i = 1; i < seen.size(); ++i)
        if (seen[i].next != seen[i - 1].next)
            at.push_back(i);
    return at;
}

class RunCheckpoints : public Run, public ::testing::WithParamInterface<unsigned> {};

// Natural play through three checkpoints: each comes in the first frame whose s reaches 1640, 4200,
// 6760, whatever the frame length.
TEST_P(RunCheckpoints, EachComesInTheFirstFrameThatReachesItsPosition)
{
    std::vector<Seen> seen;
    int done = INT_MAX;
    RunPlayer player(run, GetParam());
    player.OnRun([&](int f) {
        seen.push_back({run.scroll.GetValueFloor(), run.nextMiniGameX, run.scroll.GetUPS(), run.health});
        if (done == INT_MAX && CheckpointFlips(seen).size() == 3)
            done = f;
        TapEscape(f, done);
    });
    player.Play();
    const std::vector<size_t> at = CheckpointFlips(seen);
    ASSERT_EQ(at.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        const size_t i = at[k - 1];
        const int s = seen[i].s;
        EXPECT_GE(s, CheckpointScroll(k)) << "checkpoint " << k;
        size_t j = i;
        while (j > 0 && seen[j].s == s)
            --j;
        EXPECT_LT(seen[j].s, CheckpointScroll(k)) << "checkpoint " << k << " came a frame late";
        EXPECT_EQ(seen[i].next, 1920 + 2560 * k);
        EXPECT_EQ(seen[i - 1].next, 1920 + 2560 * (k - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, RunCheckpoints, ::testing::Values(16u, 45u));

// Jumping to just before each checkpoint: the speed after the k-th is 200 + 50k, never above 550;
// a lost minigame costs 40 health and no score.
TEST_F(Run, EachCheckpointAddsFiftyToTheSpeedUpTo550)
{
    std::vector<Seen> seen;
    int done = INT_MAX;
    RunPlayer player(run, 40);  // peasants kept away: health changes only at the checkpoints
    player.OnRun([&](int f) {
        if (f == 0)
            run.health = 1000;
        seen.push_back({run.scroll.GetValueFloor(), run.nextMiniGameX, run.scroll.GetUPS(), run.health});
        if (run.scroll.GetValueFloor() + 280 < run.nextMiniGameX - 400)
            run.scroll.SetValue(run.nextMiniGameX - 380.0);  // a few frames before the next one
        if (done == INT_MAX && CheckpointFlips(seen).size() == 8)
            done = f;
        TapEscape(f, done);
    });
    player.Play();
    const std::vector<size_t> at = CheckpointFlips(seen);
    ASSERT_EQ(at.size(), 8u);
    EXPECT_EQ(seen[0].ups, 200.0);
    const double speeds[8] = {250, 300, 350, 400, 450, 500, 550, 550};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(seen[at[k]].ups, speeds[k]) << "after checkpoint " << k + 1;
        EXPECT_EQ(seen[at[k]].health, 1000 - 40 * (k + 1)) << "after checkpoint " << k + 1;
    }
    EXPECT_EQ(run.score, 0);
}

TEST_F(Run, EscapeEndsTheRunWhenReleasedNotWhilePressed)
{
    std::vector<int> s;
    RunPlayer player(run, 16);
    player.OnRun([&](int f) {
        s.push_back(run.scroll.GetValueFloor());
        if (f == 20)
            key[KEY_ESC] = 1;
        if (f == 60)
            key[KEY_ESC] = 0;
    });
    player.Play();
    EXPECT_EQ(player.runFlips, 61);  // frames went on while Escape was held; none after its release
    ASSERT_EQ(s.size(), 61u);
    EXPECT_GT(s[60], s[20] + 100);
    EXPECT_FALSE(run.inPlay);
}

// 'r' for the running frames, 'a' for the attack frames, '?' for neither or both, in the troll's band.
char PoseShown(BITMAP* frame)
{
    int running = 0, attacking = 0;
    for (int y = 200; y < 480; ++y)
        for (int x = 150; x < 400; ++x) {
            const Rgb p = PixelAt(frame, x, y);
            running += p == kTrollColour[0] || p == kTrollColour[1];
            attacking += p == kTrollColour[2] || p == kTrollColour[3];
        }
    return running > 1000 && attacking == 0 ? 'r' : attacking > 1000 && running == 0 ? 'a' : '?';
}

// Frame by frame: the attack pose from the frame after the press until the release; a checkpoint
// clears it even while the button is held, and the next press brings it back.
TEST_F(Run, TheAttackPoseFollowsPressAndRelease)
{
    std::vector<Seen> seen;
    std::vector<char> pose;  // 'r' running, 'a' attacking, '?' neither or both
    size_t checkpoint = 0;
    RunPlayer player(run, 16);
    player.OnRun([&](int f) {
        seen.push_back({run.scroll.GetValueFloor(), run.nextMiniGameX, run.scroll.GetUPS(), run.health});
        pose.push_back(run.scroll.IsOnProcessingList() ? PoseShown(screen) : '-');  // '-': frozen
        if (f == 0)
            JumpTo(100);
        if (f == 10)
            key[KEY_SPACE] = 1;
        if (f == 30)
            key[KEY_SPACE] = 0;
        if (f == 40)
            JumpTo(CheckpointScroll(1) - 30);
        if (f == 42)
            key[KEY_SPACE] = 1;  // held into the checkpoint
        if (checkpoint == 0 && CheckpointFlips(seen).size() == 1)
            checkpoint = f;
        if (checkpoint && static_cast<size_t>(f) == checkpoint + 6)
            key[KEY_SPACE] = 0;
        if (checkpoint && static_cast<size_t>(f) == checkpoint + 10)
            key[KEY_SPACE] = 1;
        if (checkpoint)
            TapEscape(f, checkpoint + 20);
    });
    player.Play();
    ASSERT_GT(checkpoint, 0u);
    const std::string before(pose.begin() + 1, pose.begin() + 41);
    EXPECT_EQ(before, std::string(10, 'r') + std::string(20, 'a') + std::string(10, 'r'));
    size_t reached = 43;
    while (seen[reached].s + 280 < 1920)
        ++reached;
    EXPECT_EQ(std::string(pose.begin() + 43, pose.begin() + reached), std::string(reached - 43, 'a'));
    const std::string after(pose.begin() + checkpoint + 1, pose.begin() + checkpoint + 16);
    EXPECT_EQ(after, std::string(10, 'r') + std::string(5, 'a'));
}

struct ChoiceCase {
    unsigned seed;  // the generator's state before the checkpoint's draw
    bool killMario;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << "seed " << c.seed; }

class RunMinigameChoice : public Run, public ::testing::WithParamInterface<ChoiceCase> {};

// The checkpoint's one draw of rand() picks the game: even Kill Mario, odd Stop the Disk. The
// generator is seeded in every frame before the checkpoint; nothing else draws in between.
TEST_P(RunMinigameChoice, AnEvenDrawPlaysKillMarioAnOddOneStopTheDisk)
{
    srand(GetParam().seed);
    const bool even = rand() % 2 == 0;
    ASSERT_EQ(even, GetParam().killMario);
    int diskFlips = 0, lavaFlips = 0;
    int done = INT_MAX;
    RunPlayer player(run, 16);
    player.OnRun([&](int f) {
        if (f == 0)
            JumpTo(CheckpointScroll(1) - 30);
        if (run.scroll.GetValueFloor() + 280 < run.nextMiniGameX)
            srand(GetParam().seed);
        diskFlips += PixelAt(screen, 240, 240) == kDisk;
        lavaFlips += PixelAt(screen, 10, 478) == kLava;
        if (done == INT_MAX && run.nextMiniGameX != 1920)
            done = f;
        TapEscape(f, done);
    });
    player.Play();
    ASSERT_NE(done, INT_MAX);
    if (GetParam().killMario) {
        EXPECT_GT(lavaFlips, 10);
        EXPECT_EQ(diskFlips, 0);
    } else {
        EXPECT_GT(diskFlips, 10);
        EXPECT_EQ(lavaFlips, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, RunMinigameChoice,
                         ::testing::Values(ChoiceCase{2, true}, ChoiceCase{3, true}, ChoiceCase{1, false},
                                           ChoiceCase{4, false}));

// The level Kill Mario is playing at, read from its clock on the processing list (it runs down at
// 200 + 4 * level per second); 0 while no such clock is running.
int KillMarioLevel()
{
    for (const VECTOR_LIST::VECTOR_NODE* node = AllVectors.Head(); node; node = node->next)
        for (int level = 1; level <= 50; ++level)
            if (node->vector->GetUPS() == -200.0 - level / 0.25)
                return level;
    return 0;
}

// With every draw made even, each checkpoint plays Kill Mario: at levels 1 and 2 in a first run,
// and at level 1 again in the next.
TEST_F(Run, MinigameLevelsCountFromOneInEveryRun)
{
    std::vector<int> levels;
    for (int checkpoints : {2, 1}) {
        int done = INT_MAX, last = 0;
        RunPlayer player(run, 40);
        player.OnRun([&](int f) {
            const int s = run.scroll.GetValueFloor();
            if (s + 280 < run.nextMiniGameX) {
                srand(2);  // its first draw is even
                if (s + 280 < run.nextMiniGameX - 400)
                    run.scroll.SetValue(run.nextMiniGameX - 380.0);
            }
            const int level = KillMarioLevel();
            if (level && level != last)
                levels.push_back(level);
            last = level;
            if (done == INT_MAX && run.nextMiniGameX == 1920 + 2560 * checkpoints)
                done = f;
            TapEscape(f, done);
        });
        player.Play();
        levels.push_back(0);  // end of a run
    }
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 0, 1, 0}));
}

// A checkpoint lost at health 40 leaves 0: the frame is finished and the run ends at the next test,
// with the world still frozen.
TEST_F(Run, ALostCheckpointAtHealth40EndsTheRunFrozen)
{
    std::vector<Seen> seen;
    RunPlayer player(run, 16);
    player.OnRun([&](int f) {
        if (f == 0)
            JumpTo(CheckpointScroll(1) - 20);
        if (run.scroll.GetValueFloor() + 280 < 1920)
            run.health = 40;
        seen.push_back({run.scroll.GetValueFloor(), run.nextMiniGameX, run.scroll.GetUPS(), run.health});
    });
    player.Play(5000);
    const std::vector<size_t> at = CheckpointFlips(seen);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(seen[at[0]].health, 0);
    EXPECT_EQ(run.health, 0);
    EXPECT_EQ(static_cast<size_t>(player.runFlips), at[0] + 1);  // no frame of play after it
    EXPECT_FALSE(run.scroll.IsOnProcessingList());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(run.cloudX[i].IsOnProcessingList()) << "cloud " << i;
    EXPECT_FALSE(run.troll.animation.IsOnProcessingList());
}

// What the record holds in the first frame of a run.
struct Start {
    double s, ups, cloudX[4], cloudUps, comboFade;
    bool registered;
    int cloudY[4], combo, misses, hits, bads, health, score, next;
    bool attacking;
};

Start StartOf(TROLLRUN& run)
{
    Start st{};
    st.s = run.scroll.GetValue();
    st.ups = run.scroll.GetUPS();
    st.registered = run.scroll.IsOnProcessingList();
    for (int i = 0; i < 4; ++i) {
        st.cloudX[i] = run.cloudX[i].GetValue();
        st.cloudY[i] = run.cloudY[i];
        st.registered = st.registered && run.cloudX[i].IsOnProcessingList();
    }
    st.cloudUps = run.cloudX[3].GetUPS();
    st.comboFade = run.comboFade.GetValue();
    st.registered = st.registered && run.comboFade.IsOnProcessingList() && run.troll.animation.IsOnProcessingList();
    st.combo = run.combo;
    st.misses = run.misses;
    st.hits = run.hits;
    st.bads = run.bads;
    st.health = run.health;
    st.score = run.score;
    st.next = run.nextMiniGameX;
    st.attacking = run.troll.attacking;
    return st;
}

void ExpectFreshStart(const Start& st, const char* which)
{
    EXPECT_EQ(st.s, -700.0) << which;
    EXPECT_EQ(st.ups, 200.0) << which;
    EXPECT_TRUE(st.registered) << which;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(st.cloudX[i], 600.0 - 200 * i) << which << " cloud " << i;
        EXPECT_GE(st.cloudY[i], 0) << which;
        EXPECT_LT(st.cloudY[i], 200) << which;
    }
    EXPECT_EQ(st.cloudUps, -80.0) << which;
    EXPECT_EQ(st.comboFade, 255.0) << which;
    EXPECT_EQ(st.combo + st.misses + st.hits + st.bads + st.score, 0) << which;
    EXPECT_EQ(st.health, 200) << which;
    EXPECT_EQ(st.next, 1920) << which;
    EXPECT_FALSE(st.attacking) << which;
}

void ExpectRunResourcesReleased(TROLLRUN& run)
{
    EXPECT_EQ(run.hillBitmap, nullptr);
    EXPECT_EQ(run.skyBitmap, nullptr);
    SPRITE* sprites[] = {&run.hillBgSprite, &run.cloudSprite, &run.peasantSprite1, &run.peasantSprite2,
                         &run.peasantSprite3, &run.barSprite, &run.barRedSprite, &run.barGreenSprite,
                         &run.miniGameFlagSprite};
    for (SPRITE* sprite : sprites)
        EXPECT_EQ(sprite->GetWidth(), 0);
    EXPECT_FALSE(run.comboFont.Loaded());
    EXPECT_FALSE(run.bigFont.Loaded());
    EXPECT_FALSE(run.hudFont.Loaded());
    EXPECT_FALSE(run.banner.font.Loaded());
}

// A first run that passes a checkpoint and changes every counter, then a second one: the second
// starts like the first, and neither the processing list nor the sound system's samples grow.
TEST_F(Run, ASecondRunStartsFreshAndNothingGrows)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(InitSound(), 0);
    const int listBefore = RegisteredValueCount();
    Start first{}, second{};
    int checkpointSpeedOfSecond = 0;
    {
        size_t checkpoint = 0;
        std::vector<Seen> seen;
        RunPlayer player(run, 16);
        player.WithPeasants().OnRun([&](int f) {
            if (f == 0)
                first = StartOf(run);
            seen.push_back({run.scroll.GetValueFloor(), run.nextMiniGameX, run.scroll.GetUPS(), run.health});
            run.health = 1000;  // peasants walk and get past in this one
            if (f == 1)
                JumpTo(CheckpointScroll(1) - 20);
            if (checkpoint == 0 && CheckpointFlips(seen).size() == 1)
                checkpoint = f;
            if (checkpoint && static_cast<size_t>(f) == checkpoint + 2) {
                key[KEY_SPACE] = 1;
                run.score = 777;
                run.combo = 5;
                run.misses = 3;
                run.hits = 4;
                run.bads = 2;
            }
            if (checkpoint)
                TapEscape(f, checkpoint + 5);
        });
        player.Play();
        ASSERT_GT(checkpoint, 0u);
    }
    ExpectRunResourcesReleased(run);
    EXPECT_EQ(run.nextMiniGameX, 4480);
    EXPECT_EQ(run.scroll.GetUPS(), 250.0);
    const int listAfterFirst = RegisteredValueCount();
    const int heldAfterFirst = FSOUND_Test_HeldCount();
    EXPECT_GT(listAfterFirst, listBefore);  // the world's values stay registered between runs

    {
        std::vector<Seen> seen;
        RunPlayer player(run, 16);
        player.WithPeasants().OnRun([&](int f) {
            if (f == 0)
                second = StartOf(run);
            run.health = 1000;
            seen.push_back({run.scroll.GetValueFloor(), run.nextMiniGameX, run.scroll.GetUPS(), run.health});
            if (f == 1)
                JumpTo(CheckpointScroll(1) - 20);
            const std::vector<size_t> at = CheckpointFlips(seen);
            if (at.size() == 1 && static_cast<size_t>(f) == at[0]) {
                checkpointSpeedOfSecond = static_cast<int>(run.scroll.GetUPS());
                key[KEY_ESC] = 1;
            }
            if (at.size() == 1 && static_cast<size_t>(f) == at[0] + 1)
                key[KEY_ESC] = 0;
        });
        player.Play();
    }
    ExpectFreshStart(first, "first run");
    ExpectFreshStart(second, "second run");
    EXPECT_EQ(checkpointSpeedOfSecond, 250);
    ExpectRunResourcesReleased(run);
    EXPECT_EQ(RegisteredValueCount(), listAfterFirst);
    EXPECT_EQ(FSOUND_Test_HeldCount(), heldAfterFirst);
    EXPECT_NE(run.smushSound.sample, nullptr);  // held until the record goes
    DestroySound();
}

// A run left by a throw through FlipScreen (a frame limit) still holds its sky, hill and fonts; the
// record releases them when it goes (the AddressSanitizer build's leak check sees it).
TEST_F(Run, ARunLeftByAThrowIsReleasedWithTheRecord)
{
    {
        TROLLRUN aborted;
        RunPlayer player(aborted, 16);
        EXPECT_THROW(player.Play(30), FrameLimitExceeded);
        EXPECT_NE(aborted.skyBitmap, nullptr);
        EXPECT_NE(aborted.hillBitmap, nullptr);
        EXPECT_TRUE(aborted.bigFont.Loaded());
    }
    // The same record plays again after an aborted run.
    RunPlayer player(run, 16);
    EXPECT_THROW(player.Play(30), FrameLimitExceeded);
    player.OnRun([](int f) { TapEscape(f, 2); });
    player.Play();
    EXPECT_EQ(player.runFlips, 4);
    EXPECT_EQ(run.skyBitmap, nullptr);
}

struct UnlockCase {
    const char* name;
    bool mario, spin;  // before the run
    int score;
    const char* saved;  // save.dat afterwards, nullptr for none
    bool marioAfter, spinAfter;
};

void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class RunUnlocks : public Run, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(RunUnlocks, GrantedAtTheEndOfTheRunAndSaved)
{
    const UnlockCase& c = GetParam();
    ChangeUnlock(c.mario, c.spin);
    RunPlayer player(run, 16);
    player.OnRun([&](int f) {
        run.score = c.score;
        TapEscape(f, 3);
    });
    player.Play();
    EXPECT_EQ(GetMarioUnlocked(), c.marioAfter);
    EXPECT_EQ(GetSpinUnlocked(), c.spinAfter);
    std::ifstream in("save.dat", std::ios::binary);
    if (!c.saved) {
        EXPECT_FALSE(in.good()) << "a save file was written";
        return;
    }
    ASSERT_TRUE(in.good()) << "no save file";
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, RunUnlocks,
    ::testing::Values(UnlockCase{"Below15000NothingAndNoFile", false, false, 14999, nullptr, false, false},
                      UnlockCase{"Below15000KeepsEarlierUnlocks", true, false, 14999, nullptr, true, false},
                      UnlockCase{"At15000Mario", false, false, 15000, "1 0", true, false},
                      UnlockCase{"At15000KeepsSpin", false, true, 15000, "1 1", true, true},
                      UnlockCase{"At20999OnlyMario", false, false, 20999, "1 0", true, false},
                      UnlockCase{"At21000Both", false, false, 21000, "1 1", true, true},
                      UnlockCase{"NegativeNothing", false, false, -5, nullptr, false, false}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) { return info.param.name; });

// Each SPRITE of the record gets the image of its own name, the fonts their sizes; DestroySprites
// leaves nothing behind and may be called again.
TEST(RunArt, LoadSpritesFillsEachMemberWithItsImage)
{
    HeadlessStart();
    GameFolder folder(PK_GAME_DIR);
    TROLLRUN run;
    run.LoadSprites();
    const struct { SPRITE* sprite; const char* file; } table[] = {
        {&run.hillBgSprite, "hillbg.bmp"},     {&run.cloudSprite, "cloud.bmp"},
        {&run.peasantSprite1, "peasant1.bmp"}, {&run.peasantSprite2, "peasant2.bmp"},
        {&run.peasantSprite3, "peasant3.bmp"}, {&run.barSprite, "bar.bmp"},
        {&run.barRedSprite, "barred.bmp"},     {&run.barGreenSprite, "bargreen.bmp"},
        {&run.miniGameFlagSprite, "mgflag.bmp"},
    };
    for (const auto& t : table) {
        BITMAP* image = load_bitmap(t.file, nullptr);
        ASSERT_NE(image, nullptr) << t.file;
        // Drawn opaque onto a cleared buffer, the sprite shows exactly the file's pixels.
        clear_to_color(back_buffer, 0);
        t.sprite->DisplayXY(0, 0);
        int wrong = 0;
        for (int y = 0; y < image->h && y < 480; ++y)
            for (int x = 0; x < image->w && x < 640; ++x)
                wrong += getpixel(back_buffer, x, y) != getpixel(image, x, y);
        EXPECT_EQ(t.sprite->GetWidth(), image->w) << t.file;
        EXPECT_EQ(t.sprite->GetHeight(), image->h) << t.file;
        EXPECT_EQ(wrong, 0) << t.file;
        destroy_bitmap(image);
    }
    EXPECT_TRUE(run.comboFont.Loaded());
    EXPECT_EQ(run.comboFont.Size(), 24);
    EXPECT_TRUE(run.hudFont.Loaded());
    EXPECT_EQ(run.hudFont.Size(), 24);
    EXPECT_TRUE(run.bigFont.Loaded());
    EXPECT_EQ(run.bigFont.Size(), 36);
    run.DrawSkyInMemory(192, 229, 229, 180, 205, 222);
    run.DrawSineHillsInMemory();
    run.DestroySprites();
    ExpectRunResourcesReleased(run);
    run.DestroySprites();
    ExpectRunResourcesReleased(run);
}

}  // namespace
