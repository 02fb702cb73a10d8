// pebbleknot-replay: plays a recording headless, as fast as the machine allows, and prints what was
// played. The game runs exactly as in the real binary, on a memory screen with no window and sound on
// SDL's dummy driver; the recording gives the seed, every flip's clock and every key sample.
//   pebbleknot-replay FILE [--frames DIR --at N,N,...] [--final-frame PNG] [--timedemo]
// Frames are numbered from 0 in the order they were shown; --final-frame writes the last one.
#include <allegro.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "core/headless.h"
#include "core/input.h"
#include "core/replay.h"
#include "core/sound.h"
#include "core/timer.h"
#include "platform/png/png.h"
#include "platform/text/ttftext.h"
#include "program/menuloop.h"
#include "trollrun/trollrun.h"

namespace {
std::string framesDir, finalFrame;
std::set<unsigned long long> framesAt;
bool timedemo = false;
std::vector<double> frameSeconds;
std::chrono::steady_clock::time_point lastFlip;

int Usage()
{
    std::fprintf(stderr, "usage: pebbleknot-replay FILE [--frames DIR --at N,N,...] [--final-frame PNG] [--timedemo]\n");
    return 2;
}

bool WriteFrame(BITMAP* bmp, const std::string& path)
{
    std::vector<uint32_t> px(size_t(bmp->w) * bmp->h);
    for (int y = 0; y < bmp->h; ++y)
        for (int x = 0; x < bmp->w; ++x) {
            const int c = getpixel(bmp, x, y);
            px[size_t(y) * bmp->w + x] = uint32_t(getr32(c)) << 16 | uint32_t(getg32(c)) << 8 | uint32_t(getb32(c));
        }
    return WritePngRgb(path, bmp->w, bmp->h, px.data());
}

// In every flip, after the frame is shown and before the next samples are read.
void OnFlip()
{
    const unsigned long long flip = SessionFlips();
    if (framesAt.count(flip) && !WriteFrame(screen, framesDir + "/frame-" + std::to_string(flip) + ".png"))
        std::fprintf(stderr, "pebbleknot-replay: cannot write frame %llu into %s\n", flip, framesDir.c_str());
    if (timedemo) {
        const auto now = std::chrono::steady_clock::now();
        frameSeconds.push_back(std::chrono::duration<double>(now - lastFlip).count());
        lastFlip = now;
    }
}

// The cost of one 640x480x4 copy, the unit frame costs are given in: the median of many.
double MemcpySeconds()
{
    std::vector<uint8_t> a(640 * 480 * 4, 1), b(640 * 480 * 4);
    std::vector<double> t;
    for (int i = 0; i < 301; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(b.data(), a.data(), a.size());
        asm volatile("" : : "r"(b.data()) : "memory");
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        a[i % a.size()] ^= b[(i * 7) % b.size()];
    }
    std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
    return t[t.size() / 2];
}
}  // namespace

int main(int argc, char** argv)
{
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            framesDir = argv[++i];
        } else if (a == "--at" && i + 1 < argc) {
            for (char* p = argv[++i]; *p;) {
                char* end;
                const unsigned long long n = std::strtoull(p, &end, 10);
                if (end == p)
                    return Usage();
                framesAt.insert(n);
                p = *end == ',' ? end + 1 : end;
            }
        } else if (a == "--final-frame" && i + 1 < argc) {
            finalFrame = argv[++i];
        } else if (a == "--timedemo") {
            timedemo = true;
        } else if (a[0] != '-' && !file) {
            file = argv[i];
        } else {
            return Usage();
        }
    }
    if (!file || (!framesAt.empty() && framesDir.empty()))
        return Usage();

    if (!finalFrame.empty()) {
        // Checked before the game is played: a FIFO would hang the end, the save would be lost.
        std::string why;
        const int fd = OpenGameOutputFile(finalFrame.c_str(), why);
        if (fd < 0) {
            std::fprintf(stderr, "pebbleknot-replay: cannot write %s: %s\n", finalFrame.c_str(), why.c_str());
            return kBadRecordingExitCode;
        }
        close(fd);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    TROLLRUN trollRun;
    std::string error;
    if (!StartReplayFromFile(file, error)) {
        std::fprintf(stderr, "pebbleknot-replay: %s: %s\n", file, error.c_str());
        return kBadRecordingExitCode;
    }
    srand(StartSession(0));
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "pebbleknot-replay: cannot start Allegro\n");
        return 1;
    }
    if (InitSound() != 0)
        return 1;
    LoadSong("motivati.xm");
    PlaySong();

    AttachHeadlessScreen();
    // The clock and the keys come from the recording: neither driver is installed, but the first button
    // sample that InitInput takes is taken here too.
    ResetHeadlessClockAndKeys();
    frameHook = OnFlip;
    UpdateInput();
    LoadSessionUnlocks("save.dat");

    MenuLoopSummary summary;
    const auto start = std::chrono::steady_clock::now();
    lastFlip = start;
    RunMenuLoop(trollRun, summary);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::fputs(FormatSummary(summary, SessionFlips(), "save.dat").c_str(), stdout);
    int status = 0;
    if (!finalFrame.empty() && !WriteFrame(screen, finalFrame)) {
        std::fprintf(stderr, "pebbleknot-replay: cannot write %s\n", finalFrame.c_str());
        status = 1;
    }
    if (timedemo && !frameSeconds.empty()) {
        std::vector<double> sorted = frameSeconds;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double unit = MemcpySeconds();
        std::printf("timedemo: %.0f frames per second, median frame %.2f units of a 640x480x4 memcpy (%.1f us)\n",
                    frameSeconds.size() / seconds, sorted[sorted.size() / 2] / unit, unit * 1e6);
    }
    EndSession();
    const std::string lost = SessionRecordingLoss();
    if (!lost.empty()) {
        std::fprintf(stderr, "pebbleknot-replay: %s\n", lost.c_str());
        status = kRecordingLostExitCode;
    }
    frameHook = nullptr;
    DestroySound();
    alfont_exit();
    destroy_bitmap(back_buffer);
    back_buffer = nullptr;
    BITMAP* memoryScreen = screen;
    DetachHeadlessScreen();
    destroy_bitmap(memoryScreen);
    return status;
}
