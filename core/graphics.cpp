#include "core/graphics.h"

#include "platform/draw/blit.h"
#include "core/graphics_test.h"
#include "core/input.h"
#include "core/timer.h"
#include "core/vector.h"
#include "platform/text/ttftext.h"

BITMAP* back_buffer = nullptr;
void (*frameHook)() = nullptr;
BITMAP* (*backBufferCreator)(int width, int height) = create_bitmap;

int InitGraphics()
{
    // Deprecated in Allegro 4.4 in favour of a close hook, but it is the call that disables the button.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    set_window_close_button(0);
#pragma GCC diagnostic pop
    set_window_title("Pebbleknot");
    set_color_depth(32);
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 640, 480, 0, 0) != 0) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Unable to set any graphic mode\n%s\n", allegro_error);
        return 1;
    }
    back_buffer = backBufferCreator(SCREEN_W, SCREEN_H);
    if (!back_buffer) {
        // Every screen draws into it from the first frame on: without it the game cannot run.
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Unable to set any graphic mode\n%s\n", "Not enough memory for the back buffer");
        return 1;
    }
    set_color_conversion(COLORCONV_8_TO_32 | COLORCONV_15_TO_32 | COLORCONV_16_TO_32 |
                         COLORCONV_24_TO_32);
    alfont_init();
    return 0;
}

void ReleaseGraphics()
{
    if (back_buffer) {
        destroy_bitmap(back_buffer);
        back_buffer = nullptr;
    }
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    alfont_exit();
}

void ClearScreen(unsigned char r, unsigned char g, unsigned char b)
{
    ClearBitmap(back_buffer, makecol(r, g, b));
}

void DrawPixel(int x, int y, unsigned char r, unsigned char g, unsigned char b)
{
    putpixel(back_buffer, x, y, makecol(r, g, b));
}

namespace {
// What every flip does once its frame is on the screen.
void AfterFrameShown()
{
    if (frameHook)
        frameHook();
    UpdateInput();
    UpdateTimeInfoAfterScreenFlip();
    UpdateAllVectors();
}
}  // namespace

void FlipScreen()
{
    blit(back_buffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    AfterFrameShown();
}

void FlipScreenDarkened(int alpha, BITMAP* over, int x, int y)
{
    DarkenedBlit(back_buffer, screen, alpha);
    if (over)
        MaskedBlit(over, screen, 0, 0, x, y, over->w, over->h);
    AfterFrameShown();
}
