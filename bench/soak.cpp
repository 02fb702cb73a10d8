// The soak: the whole game played headless through main's own menu loop by seeded random input for
// a million frames (by default): keys going up and down at random, frames of random length, the menu,
// many runs, minigames at their checkpoints and both modes. Every 10,000 frames it samples what could
// pile up: values registered on AllVectors, live gore bursts, Allegro bitmaps, fonts of the text layer
// and the process's resident memory. Each time the menu is shown the same counts are taken there,
// where a run's or a mode's screens have freed what they held (the run's record keeps its own values
// and, by design, the bursts still flying when the run ended). The program fails when, after the
// warm-up (the first half), the menu finds more than it ever did before, or resident memory rises
// above the first half's highest by more than 5 % and 2 MB.
// Usage: pk_soak [frames] [seed]; prints one line per sample, then the summary.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/sound.h"
#include "frontend/unlocks.h"
#include "program/menuloop.h"
#include "tests/harness/harness.h"
#include "tests/robot/run_robot.h"
#include "tests/screens/textstrip_live.h"
#include "trollrun/trollrun.h"

namespace {

struct Sample {
    long frame;
    int values, bursts, bitmaps, fonts;
    long rssKb;
    int runs, modes;
};

long ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int LiveBursts(const TROLLRUN& run)
{
    int n = 0;
    for (const TROLLRUN::EXPLODER* e = run.exploders.head; e; e = e->next)
        ++n;
    return n;
}

struct Finished {};

// What the menu finds each time it is shown, seen by wrapping DisplayMainMenu at link time (the
// soak links with --wrap for it): the loop calling it is main's own.
struct Counts {
    int values, bursts, bitmaps, fonts;
    bool operator==(const Counts& o) const
    {
        return values == o.values && bursts == o.bursts && bitmaps == o.bitmaps && fonts == o.fonts;
    }
};
const TROLLRUN* soakRun = nullptr;
std::vector<Counts> atMenu;
}  // namespace

extern "C" int __real__Z15DisplayMainMenuii(int marioUnlocked, int spinUnlocked);
extern "C" int __wrap__Z15DisplayMainMenuii(int marioUnlocked, int spinUnlocked)
{
    if (soakRun)
        atMenu.push_back({RegisteredValueCount(), LiveBursts(*soakRun), livehandles::Bitmaps(), livehandles::Fonts()});
    return __real__Z15DisplayMainMenuii(marioUnlocked, spinUnlocked);
}

namespace {

// Random input with a feel for each key: the action key often (strikes, launches, stops, choices),
// Down and Up now and then (the menu), Escape seldom, so that runs and modes last a while. In a run
// the action key mostly goes down when a peasant is in reach, as a player's would, so that runs live
// to their checkpoints.
class RandomPlayer {
public:
    RandomPlayer(unsigned seed, long frames, TROLLRUN& run, const MenuLoopSummary& played)
        : rng(seed), frames(frames), run(run), played(played)
    {
    }

    unsigned OnFlip(long flip)
    {
        if (RunRobot::Playing(run))
            Toggle(KEY_SPACE, RunRobot::PeasantInWindowNextPass(run) ? 0.7 : 0.004, 0.6);
        else
            Toggle(KEY_SPACE, 0.08, 0.5);
        Toggle(KEY_DOWN, 0.02, 0.6);
        Toggle(KEY_UP, 0.01, 0.6);
        Toggle(KEY_ESC, 0.0007, 0.5);
        if (flip % 10000 == 0)
            Take(flip);
        if (flip >= frames)
            throw Finished{};
        // Frames of 1 to 60 ms, mostly about 16.
        return std::uniform_real_distribution<double>(0, 1)(rng) < 0.9
                   ? 10 + unsigned(rng() % 13)
                   : 1 + unsigned(rng() % 60);
    }

    std::vector<Sample> samples;

private:
    void Toggle(int code, double pressChance, double releaseChance)
    {
        const double p = std::uniform_real_distribution<double>(0, 1)(rng);
        if (!key[code] && p < pressChance)
            key[code] = 1;
        else if (key[code] && p < releaseChance)
            key[code] = 0;
    }

    void Take(long flip)
    {
        const Sample s{flip,  RegisteredValueCount(), LiveBursts(run), livehandles::Bitmaps(),
                       livehandles::Fonts(), ResidentKb(), int(played.runs.size()), int(played.modes.size())};
        samples.push_back(s);
        std::printf("%9ld frames  values %3d  bursts %3d  bitmaps %3d  fonts %2d  rss %7ld KB  runs %5d  modes %4d\n",
                    s.frame, s.values, s.bursts, s.bitmaps, s.fonts, s.rssKb, s.runs, s.modes);
        std::fflush(stdout);
    }

    std::mt19937 rng;
    long frames;
    TROLLRUN& run;
    const MenuLoopSummary& played;
};

}  // namespace

int main(int argc, char** argv)
{
    const long frames = argc > 1 ? std::atol(argv[1]) : 1000000;
    const unsigned seed = argc > 2 ? unsigned(std::atol(argv[2])) : 1;
    HeadlessStart();
    livehandles::Watch();
    srand(seed);
    GameFolder folder(PK_GAME_DIR);
    {
        std::ofstream save("save.dat");
        save << "1 1";  // both modes on the menu
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (InitSound() != 0)
        return 2;
    LoadSong("motivati.xm");
    PlaySong();
    LoadUnlocks("save.dat");

    TROLLRUN trollRun;
    soakRun = &trollRun;
    MenuLoopSummary played;  // every run and mode visit, a few bytes each
    RandomPlayer player(seed, frames, trollRun, played);
    FrameScript script(16);
    // Each flip's callback sets the length of the next one.
    script.Limit(1 << 30).Each([&](int flip) { script.StepMs(player.OnFlip(flip)); });
    script.Install();
    try {
        for (;;)  // main's loop, again whenever the random player quits
            RunMenuLoop(trollRun, played);
    } catch (const Finished&) {
    }
    script.Uninstall();
    soakRun = nullptr;
    DestroySound();

    const std::vector<Sample>& s = player.samples;
    if (s.size() < 4 || atMenu.size() < 4) {
        std::printf("too few samples to judge\n");
        return 1;
    }
    // At the menu, bursts still listed from the run before (81 values and a bitmap each) are left
    // aside: they stay until a later run removes them. What remains may not rise above what the
    // first half of the menu's visits (the warm-up) saw.
    const auto own = [](const Counts& c) {
        return Counts{c.values - 81 * c.bursts, c.bursts, c.bitmaps - c.bursts, c.fonts};
    };
    const size_t visits = atMenu.size(), firstHalf = visits / 2;
    Counts warmMenu{0, 0, 0, 0}, lateMenu{0, 0, 0, 0};
    for (size_t i = 0; i < visits; ++i) {
        const Counts c = own(atMenu[i]);
        Counts& m = i < firstHalf ? warmMenu : lateMenu;
        m = {std::max(m.values, c.values), std::max(m.bursts, c.bursts), std::max(m.bitmaps, c.bitmaps),
             std::max(m.fonts, c.fonts)};
    }
    const bool menuGrew = lateMenu.values > warmMenu.values || lateMenu.bitmaps > warmMenu.bitmaps ||
                          lateMenu.fonts > warmMenu.fonts;
    std::printf("the menu came back %zu times; besides leftover bursts it held at most values %d, bitmaps %d, "
                "fonts %d in the first half and %d, %d, %d in the second; leftover bursts at most %d and %d\n",
                visits, warmMenu.values, warmMenu.bitmaps, warmMenu.fonts, lateMenu.values, lateMenu.bitmaps,
                lateMenu.fonts, warmMenu.bursts, lateMenu.bursts);
    // Resident memory: the second half against the first half's highest (the warm-up).
    const size_t half = s.size() / 2;
    long warm = 0, late = 0;
    for (size_t i = 0; i < half; ++i)
        warm = std::max(warm, s[i].rssKb);
    for (size_t i = half; i < s.size(); ++i)
        late = std::max(late, s[i].rssKb);
    const bool memoryGrew = late > warm + warm / 20 + 2048;
    int checkpoints = 0, stages = 0;
    for (const RunSummary& r : played.runs)
        checkpoints += r.miniGamesWon + r.miniGamesLost;
    for (const ModeSummary& m : played.modes)
        stages += m.stages;
    Sample peak{0, 0, 0, 0, 0, 0, 0, 0};
    for (const Sample& x : s)
        peak = {0, std::max(peak.values, x.values), std::max(peak.bursts, x.bursts),
                std::max(peak.bitmaps, x.bitmaps), std::max(peak.fonts, x.fonts), 0, 0, 0};
    std::printf("%ld frames: %zu runs with %d minigames at their checkpoints, %zu mode visits with %d stages; "
                "samples at most: values %d, bursts %d, bitmaps %d, fonts %d; resident memory at most %ld KB "
                "in the first half, %ld KB in the second\n",
                frames, played.runs.size(), checkpoints, played.modes.size(), stages, peak.values, peak.bursts,
                peak.bitmaps, peak.fonts, warm, late);
    const bool ok = !menuGrew && !memoryGrew;
    std::printf("%s\n", ok ? "nothing grew" : "GREW");
    return ok ? 0 : 1;
}
