// Sound costs: rendering a second of the song at the game's 32000 Hz (reported as a multiple of real
// time), and loading the four effects (read, check, decode, convert to the output format).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sound/fsound_test.h"

namespace {

std::string GameFile(const char* name) { return std::string(PK_GAME_DIR) + "/" + name; }

bool OpenDummyOutput(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!FSOUND_Init(32000, 64, 0)) {
        state.SkipWithError("the sound system did not start");
        return false;
    }
    return true;
}

void BM_RenderSongSecond(benchmark::State& state)
{
    if (!OpenDummyOutput(state))
        return;
    FMUSIC_MODULE* song = FMUSIC_LoadSong(GameFile("motivati.xm").c_str());
    if (!song) {
        state.SkipWithError("motivati.xm did not load");
        FSOUND_Close();
        return;
    }
    FMUSIC_Test_Rewind(song, -1);  // repeating, so every iteration renders a full second
    std::vector<short> second(2 * 32000);
    for (auto _ : state) {
        long frames = FMUSIC_Test_Render(song, 32000, second.data(), 32000);
        benchmark::DoNotOptimize(second.data());
        if (frames != 32000)
            state.SkipWithError("short render");
    }
    // Seconds of song per second of work.
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    FSOUND_Close();
}
BENCHMARK(BM_RenderSongSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadFourEffects(benchmark::State& state)
{
    if (!OpenDummyOutput(state))
        return;
    const std::string files[] = {GameFile("smush.mp3"), GameFile("breath.mp3"), GameFile("sizzle.mp3"),
                                 GameFile("click.mp3")};
    for (auto _ : state) {
        for (const std::string& f : files) {
            FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_UNMANAGED, f.c_str(), 0x2131, 0, 0);
            if (!s) {
                state.SkipWithError("an effect did not load");
                break;
            }
            FSOUND_Sample_Free(s);
        }
    }
    FSOUND_Close();
}
BENCHMARK(BM_LoadFourEffects)->Unit(benchmark::kMillisecond);

}  // namespace
