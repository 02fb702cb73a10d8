// The 32-bit millisecond clock passing 2^32 in the middle of a run changes nothing on the screen
// but the one frame the flip measures from 0: a run whose clock wraps at flip w shows, frame for
// frame, what the same run shows with the clock starting at 0 and flip w lasting only the wrapped
// clock's new value. Wraps are placed in the intro, the run, the checkpoint and the ending.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/input.h"
#include "core/timer.h"
#include "tests/harness/harness.h"
#include "tests/robot/run_robot.h"
#include "trollrun/trollrun.h"

namespace {

constexpr unsigned kStep = 32;   // ms a flip
constexpr unsigned kWrapped = 5; // the clock's value after the wrap: the short frame's length

enum Phase { INTRO, RUN, CHECKPOINT, END };

// A player that decides from the run's state alone (never from the clock), so two runs in the same
// state press the same keys: strike at a peasant well inside the window, leave the minigame alone,
// end the run with Escape some flips after its first checkpoint, close the results.
struct Player {
    explicit Player(TROLLRUN& run) : run(run) {}

    void OnFlip(int flip)
    {
        key[KEY_SPACE] = 0;
        key[KEY_ESC] = 0;
        Phase phase = END;
        if (!started) {
            phase = INTRO;
            if (flip == 3)
                key[KEY_SPACE] = 1;
            started = RunRobot::Playing(run);
        } else if (run.inPlay) {
            phase = RunRobot::Playing(run) ? RUN : CHECKPOINT;
            if (phase == CHECKPOINT)
                checkpointSeen = true;
            if (phase == RUN && checkpointSeen && ++flipsAfterCheckpoint == 30)
                key[KEY_ESC] = 1;
            if (phase == RUN && !ButtonACur && !pressedLast) {
                const int s = run.scroll.GetValueFloor();
                for (TROLLRUN::PEASANT& p : run.peasants)
                    if (p.IsAlive() && p.GetXLoc() - s > 255 && p.GetXLoc() - s < 335)
                        key[KEY_SPACE] = 1;
            }
        } else if (flip % 8 == 0) {
            key[KEY_SPACE] = 1;
        }
        pressedLast = key[KEY_SPACE] != 0;
        phases.push_back(phase);
        // What the player sees: the frame just shown.
        uint64_t h = 1469598103934665603ull;
        for (int y = 0; y < screen->h; ++y) {
            const uint64_t* row = reinterpret_cast<const uint64_t*>(screen->line[y]);
            for (int x = 0; x < screen->w / 2; ++x)
                h = (h ^ row[x]) * 1099511628211ull;
        }
        frames.push_back(h);
    }

    TROLLRUN& run;
    bool started = false, checkpointSeen = false, pressedLast = false;
    int flipsAfterCheckpoint = 0;
    std::vector<Phase> phases;
    std::vector<uint64_t> frames;
};

struct Played {
    std::vector<Phase> phases;
    std::vector<uint64_t> frames;
    int score, hits, bads, misses, health;
    double wrapFrameTime = -1;  // FrameTime() as the flip after flip w found it
};

// One run from a fresh record. The clock starts at `start` (as if a previous screen had flipped
// there), every flip lasts kStep except flip `shortFlip`, which lasts `shortMs`.
Played Play(uint32_t start, int watchFlip, int shortFlip = -1, unsigned shortMs = 0)
{
    HeadlessStart();
    srand(77);
    TROLLRUN run;
    Player player(run);
    Played out;
    FrameScript script(kStep);
    if (shortFlip >= 0)
        script.StepMsAt(shortFlip, shortMs);
    script.Limit(20000).Each([&](int flip) {
        if (flip == watchFlip + 1)
            out.wrapFrameTime = FrameTime();
        player.OnFlip(flip);
    });
    script.Install();
    gameClock = start;
    prevFlipTime = curFlipTime = start;
    run.DoTrollRun();
    script.Uninstall();
    out.phases = player.phases;
    out.frames = player.frames;
    out.score = run.score;
    out.hits = run.hits;
    out.bads = run.bads;
    out.misses = run.misses;
    out.health = run.health;
    HeadlessReset();
    return out;
}

// The flip at `fraction` of the phase's flips in a plain run.
int FlipIn(const std::vector<Phase>& phases, Phase phase, double fraction)
{
    std::vector<int> flips;
    for (size_t i = 0; i < phases.size(); ++i)
        if (phases[i] == phase)
            flips.push_back(int(i));
    if (flips.empty())
        return -1;
    return flips[size_t(fraction * double(flips.size() - 1))];
}

TEST(ClockWrap, AWrapMidRunShortensOneFrameAndChangesNothingElse)
{
    GameFolder folder(PK_GAME_DIR);
    const Played plain = Play(0, -1);
    ASSERT_GT(FlipIn(plain.phases, CHECKPOINT, 0), 0) << "the run never reached a checkpoint";

    struct Where {
        const char* name;
        Phase phase;
        double fraction;
    };
    const Where wheres[] = {
        {"intro", INTRO, 0.5},          {"run", RUN, 0.5},       {"checkpoint banner", CHECKPOINT, 0.05},
        {"minigame", CHECKPOINT, 0.5},  {"game over", END, 0.3},
    };
    for (const Where& where : wheres) {
        SCOPED_TRACE(where.name);
        const int w = FlipIn(plain.phases, where.phase, where.fraction);
        ASSERT_GE(w, 0);
        // The clock reads 2^32 - kStep + kWrapped - kStep * w before the first flip, so that flip w's
        // advance carries it past 2^32 to kWrapped.
        const uint32_t start = uint32_t(0) + kWrapped - kStep * uint32_t(w + 1);
        const Played wrapped = Play(start, w);
        const Played reference = Play(0, w, w, kWrapped);
        EXPECT_DOUBLE_EQ(wrapped.wrapFrameTime, kWrapped / 1000.0) << "the wrap's frame is measured from 0";
        EXPECT_DOUBLE_EQ(reference.wrapFrameTime, kWrapped / 1000.0);
        ASSERT_EQ(wrapped.frames.size(), reference.frames.size());
        size_t firstDiffering = wrapped.frames.size();
        for (size_t i = 0; i < wrapped.frames.size() && firstDiffering == wrapped.frames.size(); ++i)
            if (wrapped.frames[i] != reference.frames[i])
                firstDiffering = i;
        EXPECT_EQ(firstDiffering, wrapped.frames.size()) << "frames differ from flip " << firstDiffering
                                                         << " on, the wrap at flip " << w;
        EXPECT_EQ(wrapped.phases, reference.phases);
        EXPECT_EQ(wrapped.score, reference.score);
        EXPECT_EQ(wrapped.hits, reference.hits);
        EXPECT_EQ(wrapped.bads, reference.bads);
        EXPECT_EQ(wrapped.misses, reference.misses);
        EXPECT_EQ(wrapped.health, reference.health);
    }
    EXPECT_GT(plain.hits, 0);
}

}  // namespace
