#include "core/sprite.h"

#include <algorithm>
#include <cstdint>

#include "core/graphics.h"
#include "platform/bmp/bmpcheck.h"
#include "platform/draw/blit.h"

SPRITE::SPRITE() : image(nullptr) {}

SPRITE::~SPRITE() { DestroyImage(); }

void SPRITE::LoadImage(const char* filename)
{
    DestroyImage();
    // Allegro's BMP reader trusts the header and the RLE runs, so a file is only handed to it once
    // it has been shown to stay inside the bitmap it describes.
    if (filename)
        image = LoadCheckedBmp(filename);
}

void SPRITE::DisplayXY(int x, int y)
{
    if (image)
        blit(image, back_buffer, 0, 0, x, y, image->w, image->h);
}

void SPRITE::DisplayMaskedXY(int x, int y)
{
    if (image)
        MaskedBlit(image, back_buffer, 0, 0, x, y, image->w, image->h);
}

void SPRITE::DisplayMaskedOverRowsXY(int x, int y, BITMAP* rows)
{
    if (image)
        MaskedBlitOverUniformRows(image, rows, back_buffer, 0, 0, x, y, image->w, image->h);
}

namespace {
// The image's centre on the screen in 16.16 for the image drawn at (x, y); false when it is out of range.
bool RotationCentre(BITMAP* image, int x, int y, fixed& cx, fixed& cy)
{
    const int64_t fx = int64_t(x) * 65536 + int64_t(image->w) * 65536 / 2;
    const int64_t fy = int64_t(y) * 65536 + int64_t(image->h) * 65536 / 2;
    if (fx < INT32_MIN || fx > INT32_MAX || fy < INT32_MIN || fy > INT32_MAX)
        return false;
    cx = fixed(fx);
    cy = fixed(fy);
    return true;
}
}  // namespace

// What rotate_sprite does, with the position turned into 16.16 fixed point by multiplication: its
// inline form shifts x and y left by 16, which is undefined for the negative positions the run uses.
// A centre too far off for 16.16 lies far outside any bitmap, so nothing is drawn.
void SPRITE::DisplayRotatedXY(int x, int y, double angle)
{
    fixed cx, cy;
    if (!image || !RotationCentre(image, x, y, cx, cy))
        return;
    RotatedSprite(back_buffer, image, cx, cy, image->w * 32768, image->h * 32768, ftofix(angle));
}

BOX SPRITE::BoxAt(int x, int y)
{
    if (!image)
        return {};
    return {x, y, int(std::min<int64_t>(int64_t(x) + image->w, INT32_MAX)),
            int(std::min<int64_t>(int64_t(y) + image->h, INT32_MAX))};
}

BOX SPRITE::RotatedBoxAt(int x, int y, double angle)
{
    fixed cx, cy;
    BOX b;
    if (image && RotationCentre(image, x, y, cx, cy))
        RotatedSpriteBox(image, cx, cy, image->w * 32768, image->h * 32768, ftofix(angle), &b.x0, &b.y0, &b.x1,
                         &b.y1);
    return b;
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
