// SPRITE: one image loaded from a BMP file, drawn opaque, masked or rotated into back_buffer; and the
// box tests two sprites use to find out whether they touch.
#pragma once
#include <allegro.h>

#include "core/drawnboxes.h"

class SPRITE {
public:
    SPRITE();
    ~SPRITE();
    // A SPRITE owns its bitmap; others refer to it by pointer.
    SPRITE(const SPRITE&) = delete;
    SPRITE& operator=(const SPRITE&) = delete;

    // Loads a BMP file converted to the screen's depth. A missing file, or one that fails the header
    // check (damaged or hostile), leaves the sprite empty; any image held before is released first.
    void LoadImage(const char* filename);
    void DisplayXY(int x, int y);
    void DisplayMaskedXY(int x, int y);
    // As DisplayMaskedXY over the same place first filled from `rows`, one column of a colour a row
    // (BlitUniformRows): the mask pixels take that row's colour, in one pass.
    void DisplayMaskedOverRowsXY(int x, int y, BITMAP* rows);
    // Masked, turned about the image's centre; 256 units are a full turn, positive is clockwise.
    void DisplayRotatedXY(int x, int y, double angle);
    // The box of back_buffer that DisplayXY or DisplayMaskedXY at (x, y) may write, and the one that
    // DisplayRotatedXY(x, y, angle) may write; empty without an image.
    BOX BoxAt(int x, int y);
    BOX RotatedBoxAt(int x, int y, double angle);
    void DestroyImage();
    int GetWidth();
    int GetHeight();
    BITMAP* Image() const { return image; }  // nullptr while empty; the sprite keeps it

private:
    BITMAP* image;
};

bool InBetween(int low, int high, int v);
// Box A touches box B by one of A's corners lying in B, or by A crossing B. Edges: left, right, top,
// bottom of A, then of B.
bool ABoxWithinBBox(int aLeft, int aRight, int aTop, int aBottom, int bLeft, int bRight, int bTop,
                    int bBottom);
// Whether the boxes of a drawn at (ax, ay) and b drawn at (bx, by) touch or overlap. The right and
// bottom edges lie one pixel past the image, and an empty sprite is a single point.
bool Collision(SPRITE* a, int ax, int ay, SPRITE* b, int bx, int by);
