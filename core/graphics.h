// The screen: the graphics mode, the off-screen back buffer every screen draws into, and the flip.
#pragma once
#include <allegro.h>

// The size every frame is drawn at, whatever the size of the screen it is shown on.
constexpr int kGameWidth = 640;
constexpr int kGameHeight = 480;

extern BITMAP* back_buffer;

// Called by FlipScreen once per flip, after the frame is shown and before the buttons are sampled.
// Empty in the game; tests install a frame script here to drive the clock and the keys.
extern void (*frameHook)();

int InitGraphics();
void ReleaseGraphics();
void ClearScreen(unsigned char r, unsigned char g, unsigned char b);
void DrawPixel(int x, int y, unsigned char r, unsigned char g, unsigned char b);
void FlipScreen();
// FlipScreen with the back buffer darkened at alpha on its way to the screen (as DarkenBitmap would
// darken it; 0 or below is the plain copy) and `over`, when given, copied masked on top at (x, y).
// The back buffer keeps the undarkened frame (unless the screen is enlarged: then it is darkened in
// place first). The game-over fade: one pass over the frame, not two.
void FlipScreenDarkened(int alpha, BITMAP* over, int x, int y);
