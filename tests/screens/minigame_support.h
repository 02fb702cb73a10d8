// Shared pieces of the minigame screen tests: a game folder to play in, the game's own images to find
// in frames, the processing list as a list of addresses, sample plays counted from the real mixer's
// channel numbers, and a guard that turns a loop that never flips into a failure instead of a hang.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/textstrip.h"
#include "core/timer.h"
#include "core/vector.h"
#include "platform/sound/fsound.h"
#include "tests/harness/harness.h"
#include "tests/unit/bmp_builder.h"

namespace mgtest {

// At 16 ms a flip the splash's two-unit countdown falling one unit a second ends after 63 flips.
constexpr int kSplash16 = 63;

// One of the game's images as the game loads it, kept for the whole test program (the cache is never
// destroyed, so its images are still reachable when the leak check runs at exit).
inline BITMAP* Art(const std::string& name)
{
    static std::map<std::string, BITMAP*>& cache = *new std::map<std::string, BITMAP*>;
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second;
    BITMAP* b = load_bitmap((std::string(PK_GAME_DIR) + "/" + name).c_str(), nullptr);
    if (!b)
        ADD_FAILURE() << "cannot load " << name;
    return cache[name] = b;
}

// Unmasked pixels of the image that the frame does not show unchanged at (x, y); pixels that fall
// off the frame are skipped.
inline int Mismatches(BITMAP* frame, BITMAP* img, int x, int y)
{
    if (!frame || !img)
        return 1 << 30;
    int bad = 0;
    const int mask = makecol(255, 0, 255);
    for (int j = 0; j < img->h; ++j)
        for (int i = 0; i < img->w; ++i) {
            const int c = getpixel(img, i, j);
            const int fx = x + i, fy = y + j;
            if (c == mask || fx < 0 || fy < 0 || fx >= frame->w || fy >= frame->h)
                continue;
            if (getpixel(frame, fx, fy) != c)
                ++bad;
        }
    return bad;
}

inline bool DrawnAt(BITMAP* frame, const std::string& name, int x, int y)
{
    return Mismatches(frame, Art(name), x, y) == 0;
}

inline bool AllBlack(BITMAP* frame, int x0, int y0, int x1, int y1)
{
    return CountOther(frame, x0, y0, x1, y1, Rgb{0, 0, 0}) == 0;
}

// The registered VECTORs, head to tail.
inline std::vector<const VECTOR*> ProcessingList()
{
    std::vector<const VECTOR*> out;
    for (const VECTOR_LIST::VECTOR_NODE* n = AllVectors.Head(); n; n = n->next)
        out.push_back(n->vector);
    return out;
}

// FNV-1a over the whole frame.
inline uint64_t FrameHash(BITMAP* frame)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < frame->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(frame->line[y]);
        for (int x = 0; x < frame->w; ++x) {
            h ^= row[x] & 0xFFFFFFu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// Counts the plays of one SOUNDEFFECT: every play gets a new channel number from the mixer. Call
// Look() once per flip; a pass plays a given effect at most once.
class PlayCounter {
public:
    explicit PlayCounter(const SOUNDEFFECT& fx) : fx(fx), last(fx.channel) {}
    void Look()
    {
        if (fx.channel != last) {
            ++count;
            last = fx.channel;
        }
    }
    int Count() const { return count; }

private:
    const SOUNDEFFECT& fx;
    int last;
    int count = 0;
};

// A loop that never reaches FlipScreen cannot be stopped by a frame limit: end the program instead.
inline void HangGuard(unsigned seconds)
{
    signal(SIGALRM, [](int) {
        static const char msg[] = "FAIL: a screen looped without flipping\n";
        ssize_t ignored = write(2, msg, sizeof msg - 1);
        (void)ignored;
        _exit(3);
    });
    alarm(seconds);
}

// Headless Allegro in a private copy of the game folder (missing the named files), with the real mixer
// on SDL's dummy driver when sound is asked for, so that sample plays get channel numbers.
class MinigameTest : public ::testing::Test {
protected:
    void StartIn(const std::vector<std::string>& without = {}, bool sound = true)
    {
        HeadlessStart();
        folder = std::make_unique<GameFolder>(PK_GAME_DIR, without);
        if (sound) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            ASSERT_TRUE(FSOUND_Init(32000, 64, 0)) << "sound error " << FSOUND_GetError();
            soundOn = true;
        }
    }
    void SetUp() override { StartIn(); }
    void TearDown() override
    {
        alarm(0);
        if (soundOn)
            FSOUND_Close();
        soundOn = false;
        folder.reset();
    }

    std::unique_ptr<GameFolder> folder;
    bool soundOn = false;
};

// Whether a frame shows the time: white text in the top-left corner, which the splash never has.
inline bool TimerShown(BITMAP* frame)
{
    return CountColour(frame, 10, 10, 160, 34, Rgb{255, 255, 255}) > 10;
}

// Whether the frame's top-left corner reads "TIME: value" as the game font writes it there, white on
// black, and nothing else.
inline bool TimerReads(BITMAP* frame, int value)
{
    static GAMEFONT font;
    if (!font.Loaded())
        font.Load((std::string(PK_GAME_DIR) + "/carbon.ttf").c_str(), 24);
    BITMAP* ref = create_bitmap(200, 40);
    clear_to_color(ref, makecol(0, 0, 0));
    WriteLinef(ref, font, TEXT_LEFT, 10, 10, makecol(255, 255, 255), makecol(0, 0, 0), false, "TIME: %d",
               value);
    bool same = true;
    for (int y = 0; y < 40 && same; ++y)
        for (int x = 0; x < 200 && same; ++x)
            same = getpixel(ref, x, y) == getpixel(frame, x, y);
    destroy_bitmap(ref);
    return same;
}

// An opaque picture of random colours (none of them the mask colour) written as a 24-bit BMP: drawn
// over itself turned or moved, no two of its pixels agree by chance, so any pixel left over shows.
inline void WriteNoise(const char* file, int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    bmptest::Image img;
    img.w = w;
    img.h = h;
    for (int i = 0; i < w * h; ++i) {
        uint32_t c = rng() & 0xFFFFFF;
        img.px.push_back(c == 0xFF00FF ? 0xFE00FF : c);
    }
    const bmptest::Bytes bytes = bmptest::Encode(img, {});
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace mgtest
