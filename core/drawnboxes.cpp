/*
 * Remembers which boxes a frame drew so that the next clear blackens just those. Add fills the
 * list during a pass; the clear at the top of the next pass uses it up, notes in kept the boxes it
 * left alone, and empties it for the new frame.
 */
#include "core/drawnboxes.h"

#include "core/graphics.h"
#include "platform/draw/blit.h"

bool drawnBoxesEveryClearWhole = false;

namespace {
bool Inside(const BOX& b, const BOX& outer)
{
    return b.x0 >= outer.x0 && b.y0 >= outer.y0 && b.x1 <= outer.x1 && b.y1 <= outer.y1;
}
bool Same(const BOX& a, const BOX& b) { return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1; }
bool Overlap(const BOX& a, const BOX& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
}  // namespace

void DRAWNBOXES::ClearBackBuffer() { ClearBackBuffer(BOX{}, nullptr, 0); }

void DRAWNBOXES::ClearBackBuffer(const BOX& covered) { ClearBackBuffer(covered, nullptr, 0); }

void DRAWNBOXES::ClearBackBuffer(const BOX& covered, const BOX* keep, int keepCount)
{
    keptCount = 0;
    if (whole || drawnBoxesEveryClearWhole || cleared != back_buffer) {
        ClearScreen(0, 0, 0);
    } else {
        const int black = makecol(0, 0, 0);
        for (int i = 0; i < count; ++i) {
            bool keepIt = false;
            for (int k = 0; k < keepCount && !keepIt; ++k)
                keepIt = Same(boxes[i], keep[k]);
            // Another box of that frame touching this one rules it out: clearing the other would
            // blacken the shared pixels. A box added twice overlaps its twin, so neither is kept.
            for (int j = 0; j < count && keepIt; ++j)
                keepIt = j == i || !Overlap(boxes[i], boxes[j]);
            if (keepIt)
                kept[keptCount++] = boxes[i];
            else if (covered.Empty() || !Inside(boxes[i], covered))
                ClearRect(back_buffer, boxes[i].x0, boxes[i].y0, boxes[i].x1, boxes[i].y1, black);
        }
    }
    whole = false;
    cleared = back_buffer;
    count = 0;
}

bool DRAWNBOXES::Kept(const BOX& b) const
{
    for (int i = 0; i < keptCount; ++i)
        if (Same(kept[i], b))
            return true;
    return false;
}

void DRAWNBOXES::Add(const BOX& drawn)
{
    if (drawn.Empty())
        return;
    // The list can no longer name everything drawn, so the next clear must take the whole buffer.
    if (count == kMost) {
        whole = true;
        return;
    }
    boxes[count++] = drawn;
}
