// Reading colours out of X images for the small X tools of the tests and benchmarks: the server packs
// each channel at a place its masks give, which differs between visuals.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// How far a channel's mask lies from bit 0.
inline int MaskShift(unsigned long mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// One channel of a pixel packed under `mask`.
inline int Channel(unsigned long pixel, unsigned long mask)
{
    return static_cast<int>((pixel & mask) >> MaskShift(mask));
}

// Whether the pixel at (x, y) of an image read from the screen is exactly (r, g, b).
inline bool PixelIs(XImage* image, int x, int y, int r, int g, int b)
{
    const unsigned long p = XGetPixel(image, x, y);
    return Channel(p, image->red_mask) == r && Channel(p, image->green_mask) == g &&
           Channel(p, image->blue_mask) == b;
}
