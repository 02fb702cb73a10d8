#include "core/sprite.h"

#include "core/bmpcheck.h"
#include "core/graphics.h"

SPRITE::SPRITE() : image(nullptr) {}

SPRITE::~SPRITE() { DestroyImage(); }

void SPRITE::LoadImage(const char* filename)
{
    DestroyImage();
    // Allegro's BMP reader trusts the header and the RLE runs, so a file is only handed to it once
    // it has been shown to stay inside the bitmap it describes.
    if (!filename || !BmpFileIsSafe(filename))
        return;
    image = load_bitmap(filename, nullptr);
}

void SPRITE::DisplayXY(int x, int y)
{
    if (image)
        blit(image, back_buffer, 0, 0, x, y, image->w, image->h);
}

void SPRITE::DisplayMaskedXY(int x, int y)
{
    if (image)
        masked_blit(image, back_buffer, 0, 0, x, y, image->w, image->h);
}

void SPRITE::DisplayRotatedXY(int x, int y, double angle)
{
    if (image)
        rotate_sprite(back_buffer, image, x, y, ftofix(angle));
}

void SPRITE::DestroyImage()
{
    if (image) {
        destroy_bitmap(image);
        image = nullptr;
    }
}

int SPRITE::GetWidth() { return image ? image->w : 0; }

int SPRITE::GetHeight() { return image ? image->h : 0; }

bool InBetween(int low, int high, int v) { return low <= v && v <= high; }

bool ABoxWithinBBox(int aLeft, int aRight, int aTop, int aBottom, int bLeft, int bRight, int bTop,
                    int bBottom)
{
    if (InBetween(bTop, bBottom, aTop) && InBetween(bLeft, bRight, aLeft))
        return true;
    if (InBetween(bTop, bBottom, aTop) && InBetween(bLeft, bRight, aRight))
        return true;
    if (InBetween(bTop, bBottom, aBottom) && InBetween(bLeft, bRight, aLeft))
        return true;
    if (InBetween(bTop, bBottom, aBottom) && InBetween(bLeft, bRight, aRight))
        return true;
    return aTop > bTop && aBottom < bBottom && aLeft < bLeft && aRight > bRight;
}

bool Collision(SPRITE* a, int ax, int ay, SPRITE* b, int bx, int by)
{
    const int aLeft = ax, aRight = ax + a->GetWidth(), aTop = ay, aBottom = ay + a->GetHeight();
    const int bLeft = bx, bRight = bx + b->GetWidth(), bTop = by, bBottom = by + b->GetHeight();
    return ABoxWithinBBox(aLeft, aRight, aTop, aBottom, bLeft, bRight, bTop, bBottom) ||
           ABoxWithinBBox(bLeft, bRight, bTop, bBottom, aLeft, aRight, aTop, aBottom);
}
