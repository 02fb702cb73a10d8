// Reading the pixels of the frames tests and robots look at, many times a frame. A 32-bit memory
// bitmap (every frame and image of a headless game) is read straight from its rows, which is what
// getpixel reads there without its call through the bitmap's vtable and bank switch; any other bitmap
// goes through getpixel. Either way the value is getpixel's, -1 off the bitmap.
#pragma once
#include <allegro.h>

#include <cstdint>

class PixelReader {
public:
    explicit PixelReader(BITMAP* b) : bmp(b), direct(is_memory_bitmap(b) && bitmap_color_depth(b) == 32) {}

    int operator()(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= bmp->w || y >= bmp->h)
            return -1;
        if (direct)
            return int(reinterpret_cast<const uint32_t*>(bmp->line[y])[x]);
        return getpixel(bmp, x, y);
    }

private:
    BITMAP* bmp;
    bool direct;
};
