// Sound costs: rendering a second of the song at the game's 32000 Hz (reported as a multiple of real
// time), loading the four effects (read, check, decode, convert to the output format), and the peak
// memory of loading a long MP3.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// 1000 s of 8 kHz mono at 8 kbit/s: a 1 MB file that decodes to 128 MB of 32000 Hz stereo, made once
// with sox and lame in a folder of its own, removed at exit; empty when they fail.
struct LongMp3File {
    LongMp3File()
    {
        char name[] = "/tmp/pk-sound-bench-XXXXXX";
        if (!mkdtemp(name))
            return;
        dir = name;
        std::string wav = dir + "/long.wav", mp3 = dir + "/long.mp3";
        std::string cmd = "sox -n -r 8000 -c 1 -b 16 '" + wav + "' synth 1000 sine 440 vol 0.5 && lame --quiet -b 8 "
                          "--resample 8 -m m '" + wav + "' '" + mp3 + "'";
        if (std::system(cmd.c_str()) == 0)
            path = mp3;
    }
    ~LongMp3File()
    {
        if (!dir.empty())
            std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::string dir, path;
};

const std::string& LongMp3()
{
    static const LongMp3File file;
    return file.path;
}

// Each iteration loads the long MP3 in a child process, which reports its peak resident size before
// and after the load (the child starts with the benchmark's own pages).
void BM_LoadLongMp3PeakMemory(benchmark::State& state)
{
    const std::string& mp3 = LongMp3();
    if (mp3.empty()) {
        state.SkipWithError("cannot make the long MP3 (sox, lame)");
        return;
    }
    long report[3] = {0, 0, 0};  // peak KB before, peak KB after, decoded frames
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            long r[3] = {0, 0, -1};
            struct rusage ru;
            if (FSOUND_Init(32000, 64, 0)) {
                getrusage(RUSAGE_SELF, &ru);
                r[0] = ru.ru_maxrss;
                FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_UNMANAGED, mp3.c_str(), 0x2131, 0, 0);
                getrusage(RUSAGE_SELF, &ru);
                r[1] = ru.ru_maxrss;
                r[2] = FSOUND_Test_SampleFrames(s);
                FSOUND_Close();
            }
            _exit(write(fds[1], r, sizeof r) == sizeof r ? 0 : 1);
        }
        close(fds[1]);
        bool ok = pid > 0 && read(fds[0], report, sizeof report) == sizeof report;
        close(fds[0]);
        int status = 0;
        if (pid > 0)
            waitpid(pid, &status, 0);
        if (!ok || report[2] <= 0) {
            state.SkipWithError("the long MP3 did not load");
            return;
        }
    }
    state.counters["peak_MB"] = double(report[1]) / 1024;
    state.counters["added_MB"] = double(report[1] - report[0]) / 1024;
    state.counters["decoded_MB"] = double(report[2]) * 4 / (1024 * 1024);
}
BENCHMARK(BM_LoadLongMp3PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
