// What a frame of each screen costs, in units of one 640x480x4 memcpy measured in the same run, and
// what the loading a player waits through costs. Headless: `screen` and `back_buffer` are memory
// bitmaps, sound runs on SDL's dummy driver, the game's own data files are read from the build's game
// folder. Every frame benchmark times whole frames of the real screen code, each with its FlipScreen.
//
// Blocking screens are played through the frame hook: the hook walks the screen to the frame to time,
// then freezes the clock (nothing moves, so every timed frame draws the same scene) and counts one
// iteration per flip; when enough frames are timed it lets the screen end as a player would.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define RUNNING_ON_VALGRIND 0
#endif

#include "core/graphics.h"
#include "core/headless.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/sprite.h"
#include "core/timer.h"
#include "core/vector.h"
#include "frontend/menu.h"
#include "minigames/killmario.h"
#include "minigames/stopdisk.h"
#include "platform/draw/blit.h"
#include "platform/text/ttftext.h"
#include "tests/harness/run_world.h"
#include "trollrun/rules.h"
#include "trollrun/trollrun.h"

namespace {

// Under `valgrind --tool=callgrind --collect-atstart=no` only the timed frames are profiled; their
// number is printed at the end to divide the instruction counts by.
long long profiledFrames = 0;
void ProfileFrames(bool on)
{
    CALLGRIND_TOGGLE_COLLECT;
    (void)on;
}

// Allegro without drivers, both bitmaps in memory, the text layer, sound on the dummy driver, and the
// game folder as working directory, as the replay tool runs the game.
void StartHeadless()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    if (chdir(PK_GAME_DIR) != 0 || install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "pebbleknot_bench: cannot start in %s\n", PK_GAME_DIR);
        std::exit(1);
    }
    if (InitSound() != 0)
        std::exit(1);
    AttachHeadlessScreen();
}

// With PK_BENCH_FRAMES=<folder>, the last timed frame of each benchmark is saved there as a BMP, to see
// what was timed.
void KeepLastFrame(const char* name)
{
    if (const char* dir = std::getenv("PK_BENCH_FRAMES"))
        save_bitmap((std::string(dir) + "/" + name + ".bmp").c_str(), screen, nullptr);
}


// One flip's worth of time passing without a frame: the clock, the frame time and every value.
void Advance(unsigned ms)
{
    gameClock += ms;
    UpdateTimeInfoAfterScreenFlip();
    UpdateAllVectors();
}

// ---------------------------------------------------------------------------------------------------
// Playing a blocking screen flip by flip.

struct ScreenTiming {
    benchmark::State* state = nullptr;
    const char* name = "frame";             // of the saved frame
    std::function<bool(int flip)> warmUp;  // true while the screen is not yet at the frame to time
    unsigned warmUpMs = 20;                // clock step of a warm-up flip
    std::function<void()> atFirstTimed;    // sets the scene up once, right before the timing starts
    std::function<void(int flip)> finish;  // per flip once timing is over: lets the screen end
    int flips = 0;
    bool timing = false, done = false;
};
ScreenTiming* current = nullptr;

void TimingHook()
{
    ScreenTiming& t = *current;
    const int flip = t.flips++;
    if (t.done) {
        t.finish(flip);
        return;
    }
    if (!t.timing) {
        if (t.warmUp && t.warmUp(flip)) {
            gameClock += t.warmUpMs;
            return;
        }
        if (t.atFirstTimed)
            t.atFirstTimed();
        t.timing = true;
        ProfileFrames(true);
        // Sampled at this flip: the clock stays where it is from now on.
    }
    if (!t.state->KeepRunning()) {
        ProfileFrames(false);
        KeepLastFrame(t.name);
        t.done = true;
        t.finish(flip);
        return;
    }
    ++profiledFrames;
}

// Runs `screen` under the timing; a screen that ends before the timing does is reported as an error.
void PlayTimed(ScreenTiming& t, const std::function<void()>& playScreen)
{
    current = &t;
    frameHook = TimingHook;
    playScreen();
    frameHook = nullptr;
    current = nullptr;
    if (!t.done) {
        t.state->SkipWithError("the screen ended before its frames were timed");
        while (t.state->KeepRunning()) {
        }
    }
}

// A key held for one flip, then let go: an edge down, then an edge up.
std::function<void(int)> TapKey(int keyCode)
{
    auto first = std::make_shared<int>(-1);
    return [first, keyCode](int flip) {
        if (*first < 0)
            *first = flip;
        key[keyCode] = flip == *first ? 1 : 0;
        gameClock += 100;  // and any countdown runs out
    };
}

// ---------------------------------------------------------------------------------------------------
// The run's heaviest scene.

// The run as it stands after its intro (the per-run loading and resetting of DoTrollRun).
struct LoadedRun {
    TROLLRUN run;
    LoadedRun() { SetUpRunWorld(run); }
    ~LoadedRun()
    {
        run.exploders.ClearAll();
        run.DestroySprites();
        run.troll.animation.RemoveFromProcessingList();
        run.scroll.RemoveFromProcessingList();
        run.comboFade.RemoveFromProcessingList();
        run.banner.fade.RemoveFromProcessingList();
        for (VECTOR& x : run.cloudX)
            x.RemoveFromProcessingList();
        for (TROLLRUN::PEASANT& p : run.peasants)
            p.Animate(false);
    }
};

// Thirty bursts made 10 ms apart (their particles spread out over up to 0.3 s of flight), ten living
// peasants on the screen right of the troll, the troll striking, "HIT" and the combo counter at full
// strength, and a scroll position whose hill needs both copies (source column 960, the second copy
// from screen x 320).
void MakeHeaviest(TROLLRUN& run)
{
    const int s = 2240;
    run.exploders.ClearAll();
    for (int k = 0; k < 30; ++k) {
        const int x = s + 240 + 10 * k;
        run.exploders.AddExploder(x, CalculateYFromSineHill(x + 30));
        Advance(10);
    }
    run.scroll.SetValue(s);
    for (int i = 0; i < 10; ++i)
        run.SetPeasantLoc(i, s + 235 + 40 * i, -100.0);
    run.troll.SetAttack();
    run.combo = 12;
    run.comboFade.SetValue(255);
    run.banner.NewText(0);
    run.health = 250;
    run.score = 123456;
    Advance(0);  // the frame time of the first timed frame: 0, as for every one after it
}

// ---------------------------------------------------------------------------------------------------
// The benchmarks.

void BM_FrameCopy(benchmark::State& state)
{
    std::vector<unsigned char> from(640 * 480 * 4, 0x5a), to(640 * 480 * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// The last-level cache as the system reports it (the largest data or unified cache of cpu0 in sysfs),
// in bytes; 0 when it says nothing.
size_t LastLevelCacheBytes()
{
    size_t best = 0;
    for (int i = 0; i < 16; ++i) {
        const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/";
        FILE* type = std::fopen((dir + "type").c_str(), "r");
        if (!type)
            continue;
        char kind[32] = {};
        const bool read = std::fscanf(type, "%31s", kind) == 1;
        std::fclose(type);
        if (!read || std::string(kind) == "Instruction")
            continue;
        FILE* size = std::fopen((dir + "size").c_str(), "r");
        if (!size)
            continue;
        unsigned long n = 0;
        char suffix = 0;
        if (std::fscanf(size, "%lu%c", &n, &suffix) >= 1) {
            const size_t bytes = suffix == 'K' ? n << 10 : suffix == 'M' ? n << 20 : n;
            best = std::max(best, bytes);
        }
        std::fclose(size);
    }
    return best;
}

// A heavy frame's drawing touches 4 to 5 MB (the back buffer, the screen, the far hills, the hill, the
// sprites). A last-level cache of at least 16 MB holds that beside its neighbours' share; a smaller one
// does not, and the frame runs at main-memory speed.
const size_t kFrameWorkingSetCache = size_t(16) << 20;

// The same copy from and to memory the cache does not hold: frames taken in turn from buffers of at
// least four times the last-level cache (64 MB when the system does not say), so every copy reads and
// writes main memory. On a machine whose cache cannot hold a frame's working set, frames cost
// multiples of this rather than of BM_FrameCopy.
void BM_FrameCopyDram(benchmark::State& state)
{
    const size_t size = 640 * 480 * 4;
    const size_t cache = LastLevelCacheBytes();
    const size_t total = 4 * (cache ? cache : size_t(64) << 20);
    const size_t pairs = (total + 2 * size - 1) / (2 * size);
    std::vector<unsigned char> from(pairs * size, 0x5a), to(pairs * size, 0);
    size_t k = 0;
    for (auto _ : state) {
        std::memcpy(to.data() + k * size, from.data() + k * size, size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        k = (k + 1) % pairs;
    }
    state.counters["buffers_MB"] = double(2 * pairs * size) / (1 << 20);
    state.counters["LLC_MB"] = double(cache) / (1 << 20);
}

// The copy the flip makes when the player chose a larger picture: the 640x480 back buffer to a screen
// N times as wide and high, each pixel an N x N block (ScaledBlit). The frame's own drawing comes on top.
void BM_ScaledFrameCopy(benchmark::State& state)
{
    StartHeadless();
    const int scale = static_cast<int>(state.range(0));
    std::unique_ptr<BITMAP, void (*)(BITMAP*)> from(create_bitmap(640, 480), destroy_bitmap);
    std::unique_ptr<BITMAP, void (*)(BITMAP*)> to(create_bitmap(640 * scale, 480 * scale), destroy_bitmap);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            reinterpret_cast<uint32_t*>(from->line[y])[x] = static_cast<uint32_t>(x * 2654435761u ^ y);
    for (auto _ : state) {
        ScaledBlit(from.get(), to.get(), scale, 0, 0);
        benchmark::DoNotOptimize(to->line[0]);
        benchmark::ClobberMemory();
    }
}

void BM_RunFrameHeaviest(benchmark::State& state)
{
    StartHeadless();
    ResetHeadlessClockAndKeys();
    LoadedRun loaded;
    MakeHeaviest(loaded.run);
    // A pass of the run's loop: the scene, then the flip (the attack and checkpoint tests are two
    // comparisons, left out).
    ProfileFrames(true);
    for (auto _ : state) {
        loaded.run.DrawScene();
        FlipScreen();
        ++profiledFrames;
    }
    ProfileFrames(false);
    KeepLastFrame("run");
}

// Each step of the heaviest run frame drawn on its own, over and over: where a frame's time goes.
void BM_RunFrameStep(benchmark::State& state)
{
    StartHeadless();
    ResetHeadlessClockAndKeys();
    LoadedRun loaded;
    MakeHeaviest(loaded.run);
    TROLLRUN& run = loaded.run;
    const int s = run.scroll.GetValueFloor();
    const std::function<void()> steps[] = {
        [&] { run.DrawSky(); },
        [&] { run.DrawHillBG(); },
        [&] { run.DrawSineHill(0); },
        [&] { run.DrawClouds(); },
        [&] { run.DisplayMiniGameFlags(); },
        [&] { run.DrawAllPeasants(); },
        [&] {
            const int foot = s + kTrollScreenX + kTrollFootOffset;
            run.troll.Display(kTrollScreenX, CalculateYFromSineHill(foot) - kTrollHeight, CalculateTangentAngleForX(foot));
        },
        [&] { run.banner.DrawBannerCenter(330, CalculateYFromSineHill(s + kTrollScreenX + kTrollFootOffset) - 70); },
        [&] { run.exploders.DrawAndUpdateAll(s); },
        [&] { run.DrawComboText(); },
        [&] { run.DrawHealthBar(); },
        [&] { run.DisplayScore(); },
        [&] { FlipScreen(); },
        [&] { DarkenBitmap(back_buffer, 166); },
        [&] { DarkenedBlit(back_buffer, screen, 166); },
        [&] { run.DrawSkyAndHillBG(); },
        [&] { UpdateAllVectors(); },
        [&] { run.DrawSkyAndHills(); },
    };
    const char* names[] = {"sky", "far hills", "hill", "clouds", "flags", "peasants", "troll", "banner",
                           "bursts", "combo", "health bar", "score", "flip", "game-over darkening",
                           "game-over darkened copy to the screen", "sky and far hills in one pass",
                           "stepping the values (part of the flip)", "sky, far hills and hill in one pass"};
    const auto& step = steps[state.range(0)];
    for (auto _ : state)
        step();
    state.SetLabel(names[state.range(0)]);
}

void BM_GameOverFrame(benchmark::State& state)
{
    StartHeadless();
    ResetHeadlessClockAndKeys();
    LoadedRun loaded;
    loaded.run.inPlay = false;
    ScreenTiming t;
    t.state = &state;
    t.name = "gameover";
    // 50 flips of 20 ms bring the fade to 128, then the scene is made heaviest again (0.3 s more).
    t.warmUp = [](int flip) { return flip < 50; };
    t.atFirstTimed = [&] { MakeHeaviest(loaded.run); };
    t.finish = [](int) { gameClock += 500; };
    PlayTimed(t, [&] { loaded.run.DisplayGameOver(); });
}

// 0: the "MINIGAME!" banner at rest at x 280; 1: the verdict with its count, remade every frame.
void BM_InterludeFrame(benchmark::State& state)
{
    StartHeadless();
    ResetHeadlessClockAndKeys();
    LoadedRun loaded;
    loaded.run.PauseAction();
    ScreenTiming t;
    t.state = &state;
    t.name = state.range(0) == 0 ? "interlude-banner" : "interlude-verdict";
    if (state.range(0) == 0)
        t.warmUp = [](int flip) { return flip < 30; };  // 0.6 s: the strip has stopped
    t.atFirstTimed = [&] { MakeHeaviest(loaded.run); };
    t.finish = [](int) { gameClock += 500; };
    PlayTimed(t, [&] {
        if (state.range(0) == 0)
            loaded.run.ScrollMiniGameAcrossScreen();
        else
            loaded.run.ShowWinnerLoser(true);
    });
    loaded.run.ResumeAction();
}

void BM_MenuFrame(benchmark::State& state)
{
    StartHeadless();
    ResetHeadlessClockAndKeys();
    ScreenTiming t;
    t.state = &state;
    t.name = "menu";
    t.finish = [](int) { key[KEY_ESC] = 1; };
    PlayTimed(t, [] { DisplayMainMenu(1, 1); });
}

// Kill Mario after its splash, a fireball in flight towards Mario on his platform.
void BM_KillMarioFrame(benchmark::State& state)
{
    StartHeadless();
    ResetHeadlessClockAndKeys();
    KILLMARIO game;
    game.LoadArt();
    ScreenTiming t;
    t.state = &state;
    t.name = "killmario";
    t.warmUpMs = 50;
    t.warmUp = [&](int) {
        // Past the splash; then one press launches a fireball.
        if (!game.timeLeft.IsOnProcessingList())
            return true;
        if (!game.fireballs[0].inFlight) {
            key[KEY_SPACE] = 1;
            return true;
        }
        key[KEY_SPACE] = 0;
        return false;
    };
    t.finish = TapKey(KEY_ESC);
    PlayTimed(t, [&] { game.PlayGame(5); });
    game.ReleaseArt();
}

// Stop the Disk after its splash, the disk turned by 37 units.
void BM_StopDiskFrame(benchmark::State& state)
{
    StartHeadless();
    ResetHeadlessClockAndKeys();
    STOPDISK game;
    game.LoadArt();
    ScreenTiming t;
    t.state = &state;
    t.name = "stopdisk";
    t.warmUpMs = 50;
    t.warmUp = [&](int) { return !game.timeLeft.IsOnProcessingList(); };
    t.atFirstTimed = [&] { game.diskAngle.SetValue(37.0); };
    t.finish = TapKey(KEY_ESC);
    PlayTimed(t, [&] { game.PlayGame(5); });
    game.ReleaseArt();
}

// Stop the Disk's turned disk alone (disk.bmp at 37 units, where the frame draws it), on the eight-lane
// gather (0) and the sixteen-lane one (1); a path the machine cannot run is skipped.
void BM_StopDiskStep(benchmark::State& state)
{
    StartHeadless();
    const BlitPath path = state.range(0) == 0 ? BlitPath::Avx2 : BlitPath::Avx512;
    if (!UseBlitPath(path)) {
        state.SkipWithError("this machine cannot run these routines");
        return;
    }
    SPRITE disk;
    disk.LoadImage("disk.bmp");
    for (auto _ : state) {
        disk.DisplayRotatedXY(240 - disk.GetWidth() / 2, 240 - disk.GetHeight() / 2, 37);
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 0 ? "turned disk, AVX2" : "turned disk, AVX-512");
    if (!UseBlitPath(BlitPath::Avx512) && !UseBlitPath(BlitPath::Avx2))  // back to the machine's best
        UseBlitPath(BlitPath::Baseline);
}

// What a minigame's LoadArt costs: its images, font and effects read and converted.
template <class GAME>
void BM_MiniGameLoadArt(benchmark::State& state)
{
    StartHeadless();
    GAME game;
    for (auto _ : state) {
        game.LoadArt();
        state.PauseTiming();
        game.ReleaseArt();
        state.ResumeTiming();
    }
}

// The run's loading before its first frame: its images and fonts, the sky and the hill drawn.
void BM_RunLoadSprites(benchmark::State& state)
{
    StartHeadless();
    TROLLRUN run;
    for (auto _ : state) {
        run.LoadSprites();
        run.DrawSkyInMemory(192, 229, 229, 180, 205, 222);
        run.DrawSineHillsInMemory();
        state.PauseTiming();
        run.DestroySprites();
        state.ResumeTiming();
    }
}

// ---------------------------------------------------------------------------------------------------
// The summary after the usual output: each benchmark's median time per iteration over its repetitions
// and, for frames, that median as a multiple of BM_FrameCopy's median from the same run. With
// --benchmark_enable_random_interleaving the repetitions of all benchmarks are mixed, so that a
// machine whose speed drifts drifts under every figure alike.

class UnitsReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                seconds[r.benchmark_name() + (r.report_label.empty() ? "" : " " + r.report_label)].push_back(r.GetAdjustedRealTime() * Scale(r.time_unit));
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double copy = MedianOf("BM_FrameCopy"), dram = MedianOf("BM_FrameCopyDram");
        const size_t cache = LastLevelCacheBytes();
        const bool inCache = cache >= kFrameWorkingSetCache;
        std::printf("\nlast-level cache %.1f MB: %s, so the %s goals apply\n", double(cache) / (1 << 20),
                    inCache ? "it holds a frame's working set" : "it cannot hold a frame's working set",
                    inCache ? "in-cache (k, in BM_FrameCopy)" : "main-memory (j, in BM_FrameCopyDram)");
        std::printf("%-52s %12s %7s %5s %7s %5s %6s %5s\n", "figure", "median", "copies", "k", "dram", "j", "goal",
                    "runs");
        for (const auto& [name, times] : seconds) {
            const double m = Median(times);
            if (copy > 0 && (name.find("Frame") != std::string::npos || name.find("Step") != std::string::npos)) {
                const Goal* g = GoalOf(name);
                const double perDram = dram > 0 ? m / dram : 0;  // 0: BM_FrameCopyDram was not run
                const char* verdict = !g || (!inCache && dram <= 0) ? ""
                                      : (inCache ? m / copy <= g->k : perDram <= g->j) ? "met"
                                                                                        : "MISSED";
                if (g)
                    std::printf("%-52s %9.1f us %7.2f %5.1f %7.2f %5.1f %6s %5zu\n", name.c_str(), m * 1e6, m / copy,
                                g->k, perDram, g->j, verdict, times.size());
                else
                    std::printf("%-52s %9.1f us %7.2f %5s %7.2f %5s %6s %5zu\n", name.c_str(), m * 1e6, m / copy, "",
                                perDram, "", "", times.size());
            } else {
                std::printf("%-52s %9.3f ms %7s %5s %7s %5s %6s %5zu\n", name.c_str(), m * 1e3, "", "", "", "", "",
                            times.size());
            }
        }
        std::fflush(stdout);
    }

private:
    // Each frame's goal: at most k copies between cached buffers where the last-level cache holds a
    // frame's working set, at most j copies through main memory where it does not.
    struct Goal {
        const char* prefix;
        double k, j;
    };
    static const Goal* GoalOf(const std::string& name)
    {
        static const Goal goals[] = {
            {"BM_RunFrameHeaviest", 5, 2.0}, {"BM_InterludeFrame", 5, 2.0}, {"BM_GameOverFrame", 5.5, 2.2},
            {"BM_MenuFrame", 2, 1.0},         {"BM_KillMarioFrame", 2.5, 1.2}, {"BM_StopDiskFrame", 2.5, 1.2},
        };
        for (const Goal& g : goals)
            if (name.rfind(g.prefix, 0) == 0)
                return &g;
        return nullptr;
    }
    double MedianOf(const std::string& name) const
    {
        const auto it = seconds.find(name);  // the copies are reported without a label
        return it == seconds.end() ? 0 : Median(it->second);
    }
    static double Scale(benchmark::TimeUnit u)
    {
        switch (u) {
        case benchmark::kNanosecond: return 1e-9;
        case benchmark::kMicrosecond: return 1e-6;
        case benchmark::kMillisecond: return 1e-3;
        default: return 1.0;
        }
    }
    static double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    std::map<std::string, std::vector<double>> seconds;
};

}  // namespace

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCopyDram)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaledFrameCopy)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunFrameHeaviest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunFrameStep)->DenseRange(0, 17)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameOverFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterludeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KillMarioFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StopDiskFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StopDiskStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_MiniGameLoadArt, KILLMARIO)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MiniGameLoadArt, STOPDISK)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLoadSprites)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // PK_BLIT_PATH=baseline times the four-pixel drawing routines on a machine that has AVX2, =avx2 the
    // eight-pixel ones on a machine that has AVX-512.
    if (const char* path = std::getenv("PK_BLIT_PATH"); path && std::string(path) == "baseline")
        UseBlitPath(BlitPath::Baseline);
    else if (path && std::string(path) == "avx2")
        UseBlitPath(BlitPath::Avx2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    UnitsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (RUNNING_ON_VALGRIND)
        std::fprintf(stderr, "pebbleknot_bench: %lld frames profiled\n", profiledFrames);
    DestroySound();
    return 0;
}
