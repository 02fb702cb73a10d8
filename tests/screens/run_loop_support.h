// Shared pieces of the troll run's screen tests: fixture images written as BMP files, a locator for
// a solid-coloured figure in a frame (where it stands and how far it leans), the hill's outline
// checked column by column, and a player that takes one whole run through its intro, its frames and
// its closing screens by watching the record's state from the frame hook.
#pragma once
#include <allegro.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

#include "tests/harness/harness.h"
#include "trollrun/trollrun.h"

namespace runtest {

// A w x h BMP whose pixel (x, y) is colour(x, y).
inline void WriteBmp(const std::string& path, int w, int h, const std::function<Rgb(int, int)>& colour)
{
    BITMAP* bmp = create_bitmap_ex(32, w, h);
    ASSERT_NE(bmp, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = colour(x, y);
            putpixel(bmp, x, y, makecol32(c.r, c.g, c.b));
        }
    ASSERT_EQ(save_bitmap(path.c_str(), bmp, nullptr), 0) << path;
    destroy_bitmap(bmp);
}

// The four troll frames as solid blocks of the real frames' size, one colour each, found in no other
// image of the run.
const Rgb kTrollColour[4] = {{250, 1, 101}, {250, 1, 151}, {250, 101, 1}, {250, 151, 1}};
const int kTrollW = 110, kTrollH = 76;

inline void WriteTrollFrames(const std::string& dir)
{
    for (int i = 0; i < 4; ++i)
        WriteBmp(dir + "/troll" + std::to_string(i + 1) + ".bmp", kTrollW, kTrollH,
                 [i](int, int) { return kTrollColour[i]; });
}

// Where the pixels of some colours lie: how many, their centre and the lean of their long axis in
// rotation units (256 a turn, positive clockwise on the screen), from the second moments.
struct Blob {
    int count = 0;
    double cx = 0, cy = 0, angle = 0;
};

inline Blob FindBlob(BITMAP* frame, std::initializer_list<Rgb> colours)
{
    Blob b;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) {
            const Rgb p = PixelAt(frame, x, y);
            bool hit = false;
            for (const Rgb& c : colours)
                hit = hit || p == c;
            if (!hit)
                continue;
            ++b.count;
            sx += x;
            sy += y;
            sxx += double(x) * x;
            syy += double(y) * y;
            sxy += double(x) * y;
        }
    if (b.count == 0)
        return b;
    b.cx = sx / b.count;
    b.cy = sy / b.count;
    const double vxx = sxx / b.count - b.cx * b.cx, vyy = syy / b.count - b.cy * b.cy;
    const double vxy = sxy / b.count - b.cx * b.cy;
    b.angle = 0.5 * std::atan2(2 * vxy, vxx - vyy) * 128.0 / M_PI;
    return b;
}

inline int CountTrollFrame(BITMAP* frame, int i)
{
    return CountColour(frame, 0, 0, frame->w, frame->h, kTrollColour[i]);
}

// Columns [x0, x1) of a frame whose top of ground is not the hill of world x (column + worldLeft):
// two rows of dark outline from the hill's height, the depth shade under them, no outline above.
inline int HillMismatches(BITMAP* frame, int worldLeft, int x0, int x1)
{
    const Rgb outline{0, 128, 0};
    int bad = 0;
    for (int c = x0; c < x1; ++c) {
        const int y = CalculateYFromSineHill(c + worldLeft);
        const bool ok = PixelAt(frame, c, y) == outline && PixelAt(frame, c, y + 1) == outline &&
                        PixelAt(frame, c, y + 2) == Rgb{0, 200 - (y + 2) / 10, 0} &&
                        !(PixelAt(frame, c, y - 1) == outline);
        bad += !ok;
    }
    return bad;
}

// Plays one DoTrollRun flip by flip. The intro is left with the action button and the closing
// screens with further presses, so the callback sees only the run's own flips (its frames and the
// screens of its checkpoints), numbered from 0, and drives them through key[] and the record.
// Unless told otherwise the peasants are kept far ahead of the view, so that none gets past the
// troll: health then changes only where a test changes it, and no "MISS" covers the troll.
class RunPlayer {
public:
    RunPlayer(TROLLRUN& run, unsigned msPerFlip) : run(run), ms(msPerFlip) {}

    RunPlayer& WithPeasants()
    {
        peasantsAway = false;
        return *this;
    }

    RunPlayer& OnRun(std::function<void(int runFlip)> fn)
    {
        onRun = std::move(fn);
        return *this;
    }

    void Play(int flipLimit = 40000)
    {
        run.cloudY[3] = kBeforeRun;  // the run's set-up gives every cloud a height after the intro
        introFlips = runFlips = endFlips = 0;
        FrameScript script(ms);
        script.Limit(flipLimit).Each([this](int) { OnFlip(); }).Install();
        run.DoTrollRun();
        for (int k : {KEY_SPACE, KEY_ESC})
            key[k] = 0;
    }

    int introFlips = 0, runFlips = 0, endFlips = 0;

private:
    static const int kBeforeRun = INT_MIN;

    void OnFlip()
    {
        if (run.inPlay && run.cloudY[3] == kBeforeRun) {
            key[KEY_SPACE] = introFlips++ % 2 == 0;
        } else if (run.inPlay) {
            if (runFlips == 0)
                key[KEY_SPACE] = 0;
            if (peasantsAway)
                for (TROLLRUN::PEASANT& p : run.peasants)
                    p.position.SetValue(run.scroll.GetValue() + 5000);
            if (onRun)
                onRun(runFlips);
            ++runFlips;
        } else {
            key[KEY_SPACE] = endFlips++ % 2 == 0;
        }
    }

    TROLLRUN& run;
    unsigned ms;
    bool peasantsAway = true;
    std::function<void(int)> onRun;
};

// The k-th checkpoint (from 1) comes in the first frame whose scroll position reaches this.
inline int CheckpointScroll(int k) { return 1640 + 2560 * (k - 1); }

}  // namespace runtest
