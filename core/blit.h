// Faster forms of the drawing calls on a frame's hot paths. For 32-bit memory bitmaps (the back buffer
// and everything drawn onto it) each gives exactly the pixels of the Allegro call it stands for; tests
// prove it for every case the game uses. Any other bitmap goes to Allegro itself.
#pragma once
#include <allegro.h>

// set_trans_blender(255, 255, 255, alpha) and draw_trans_sprite(dst, src, x, y): src's mask pixels
// are left out, the rest blended over dst at alpha out of 255. An alpha of 0 or below draws nothing.
void TransSprite(BITMAP* dst, BITMAP* src, int x, int y, int alpha);

// draw_trans_sprite of a black bitmap covering all of dst, at alpha (0 or below draws nothing).
void DarkenBitmap(BITMAP* dst, int alpha);
