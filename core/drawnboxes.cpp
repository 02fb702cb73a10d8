#include "core/drawnboxes.h"

#include "core/graphics.h"
#include "platform/draw/blit.h"

namespace {
bool Inside(const BOX& b, const BOX& outer)
{
    return b.x0 >= outer.x0 && b.y0 >= outer.y0 && b.x1 <= outer.x1 && b.y1 <= outer.y1;
}
}  // namespace

void DRAWNBOXES::ClearBackBuffer() { ClearBackBuffer(BOX{}); }

void DRAWNBOXES::ClearBackBuffer(const BOX& covered)
{
    if (whole || cleared != back_buffer) {
        ClearScreen(0, 0, 0);
    } else {
        const int black = makecol(0, 0, 0);
        for (int i = 0; i < count; ++i)
            if (covered.Empty() || !Inside(boxes[i], covered))
                ClearRect(back_buffer, boxes[i].x0, boxes[i].y0, boxes[i].x1, boxes[i].y1, black);
    }
    whole = false;
    cleared = back_buffer;
    count = 0;
}

void DRAWNBOXES::Add(const BOX& drawn)
{
    if (drawn.Empty())
        return;
    if (count == kKept) {
        whole = true;
        return;
    }
    boxes[count++] = drawn;
}
