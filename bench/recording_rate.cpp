// Frames per second of a recorded game, from its own clock: a recording holds one clock sample per
// flip, so the flips inside each whole second of game clock are the frames shown in it. Counted from
// the last press of the action button, the one that started the run in a game recorded by
// xvfb_figures.sh; the last second, cut off when the game was stopped, is left out.
//   pk_recording_rate FILE   (prints the flips of each second and their median)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/replay.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RECORDINGREADER reader;
    std::string error;
    if (!reader.Open(bytes.data(), bytes.size(), error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The action keys are the first six bits of a key sample.
    std::vector<uint32_t> flipClocks;
    uint32_t clock = 0, lastPress = 0;
    bool actionDown = false, pressed = false;
    while (reader.Offset() < bytes.size()) {
        const uint8_t kind = bytes[reader.Offset()];
        bool ok = false;
        if (kind == 'C') {
            ok = reader.NextClock(clock, error);
            flipClocks.push_back(clock);
        } else if (kind == 'K') {
            uint16_t keys = 0;
            ok = reader.NextKeys(keys, error);
            const bool down = (keys & 0x3F) != 0;
            if (down && !actionDown) {
                lastPress = clock;
                pressed = true;
            }
            actionDown = down;
        } else if (kind == 'U') {
            uint8_t flags;
            ok = reader.NextUnlocks(flags, error);
        }
        if (!ok)
            break;  // a recording cut off mid-sample when the game was stopped
    }
    if (!pressed) {
        std::fprintf(stderr, "%s: no press of the action button\n", argv[1]);
        return 1;
    }
    std::vector<int> perSecond;
    for (uint32_t c : flipClocks) {
        if (c < lastPress)
            continue;
        const size_t second = (c - lastPress) / 1000;
        if (perSecond.size() <= second)
            perSecond.resize(second + 1, 0);
        ++perSecond[second];
    }
    if (perSecond.size() < 2) {
        std::fprintf(stderr, "%s: less than a whole second after the last press\n", argv[1]);
        return 1;
    }
    perSecond.pop_back();
    for (size_t i = 0; i < perSecond.size(); ++i)
        std::printf("second %zu: %d frames\n", i + 1, perSecond[i]);
    std::vector<int> sorted = perSecond;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    std::printf("frames per second: median %.1f of %zu seconds\n",
                n % 2 ? double(sorted[n / 2]) : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0, n);
    return 0;
}
