// Shared by the run's screen tests: a troll run in a private game folder with its big font loaded,
// and a line of text written the way a screen writes it, to compare a frame's band against.
#pragma once
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "core/input.h"
#include "core/textstrip.h"
#include "tests/harness/harness.h"
#include "tests/harness/run_world.h"
#include "trollrun/trollrun.h"

struct BitmapFree {
    void operator()(BITMAP* b) const { if (b) destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapFree>;

// One 640x36 line on `background` as the screens write it into their strips.
inline Bitmap ReferenceLine(const GAMEFONT& font, TextAlign align, int x, const std::string& text,
                            Rgb colour, Rgb background, bool antialiased)
{
    Bitmap line(create_bitmap(640, 36));
    const int bg = makecol(background.r, background.g, background.b);
    clear_to_color(line.get(), bg);
    WriteLine(line.get(), font, align, x, 0, makecol(colour.r, colour.g, colour.b), bg, antialiased,
              text.c_str());
    return line;
}

// Pixels of the frame's band [top, top + 36) that differ from the line; only pixels of the line
// that are not `skip` are compared when a skip colour is given (for lines over a scene).
inline int BandDiffers(BITMAP* frame, int left, int top, BITMAP* line, const Rgb* skip = nullptr)
{
    int n = 0;
    for (int y = 0; y < line->h; ++y)
        for (int x = 0; x < line->w; ++x) {
            if (left + x >= frame->w || top + y >= frame->h)
                continue;
            const Rgb want = PixelAt(line, x, y);
            if (skip && want == *skip)
                continue;
            if (!(PixelAt(frame, left + x, top + y) == want))
                ++n;
        }
    return n;
}

// A key held since before the screen: down in both of the last two samples, so not a new press.
inline void HoldBeforeScreen(int keyCode)
{
    key[keyCode] = 1;
    UpdateInput();
    UpdateInput();
}
