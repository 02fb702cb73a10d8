// What one screen's loop drew into the back buffer, for the screens drawn on black (the menu, the
// minigames): when the buffer holds only the loop's last frame, blackening the boxes that frame drew
// leaves exactly the all-black buffer a full clear would, for a fraction of its memory traffic.
#pragma once
#include <allegro.h>

// A box of whole pixels, half-open: [x0, x1) x [y0, y1). Empty when x0 >= x1 or y0 >= y1.
struct BOX {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Made by a screen right before its loop. Each pass calls ClearBackBuffer where it would clear the
// back buffer to black, then Adds a box (at least) covering everything it draws. Anything else that
// draws into the back buffer between two passes must be followed by Forget().
class DRAWNBOXES {
public:
    // back_buffer all black, as ClearScreen(0, 0, 0) makes it: the whole of it on the first call, after
    // Forget(), after more Adds than are kept, or when back_buffer is another bitmap than at the last
    // call; otherwise only the boxes added since the last call. The next frame's list starts empty.
    void ClearBackBuffer();
    // ClearBackBuffer, leaving out the boxes that lie wholly inside `covered`: the pass writes every
    // pixel of it opaque (a picture blitted at a fixed place), so clearing there first changes nothing.
    void ClearBackBuffer(const BOX& covered);
    // ClearBackBuffer(covered), also leaving as they are the boxes of `keep` that the back buffer still
    // shows as the last pass drew them: each exactly one of that pass's boxes, overlapped by none of
    // its others, and this clear not a whole one. The pass need not draw those again (Kept), provided
    // it would draw the same pixels there and nothing else over them.
    void ClearBackBuffer(const BOX& covered, const BOX* keep, int keepCount);
    bool Kept(const BOX& b) const;
    void Add(const BOX& drawn);
    void Forget() { whole = true; }

private:
    static constexpr int kMost = 16;
    BOX boxes[kMost];
    int count = 0;
    BOX kept[kMost];
    int keptCount = 0;
    bool whole = true;
    BITMAP* cleared = nullptr;  // back_buffer at the last clear
};

// For tests: when set, every clear is a whole one and nothing is kept, so a screen draws the frames of
// a full clear at the top of every pass, to compare its own frames with.
extern bool drawnBoxesEveryClearWhole;
