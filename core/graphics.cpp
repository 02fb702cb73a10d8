#include "core/graphics.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "core/graphics_test.h"
#include "core/input.h"
#include "core/options.h"
#include "core/quit.h"
#include "core/timer.h"
#include "core/vector.h"
#include "platform/draw/blit.h"
#include "platform/text/ttftext.h"

BITMAP* back_buffer = nullptr;
void (*frameHook)() = nullptr;
BITMAP* (*backBufferCreator)(int width, int height) = create_bitmap;

namespace {

using Clock = std::chrono::steady_clock;

// How the flip shows the 640x480 back buffer when the player chose a larger picture: each pixel a
// flipScale x flipScale block with the top left corner at (flipX, flipY). 1: the plain copy.
int flipScale = 1;
int flipX = 0;
int flipY = 0;

// The frame limit the player chose: the flip gives back the rest of each frame's time. Zero: none.
Clock::duration framePeriod{0};
Clock::time_point nextFrame;

struct ScreenMode {
    int card, w, h;  // what set_gfx_mode is asked for
    int scale, x, y; // where the scaled picture goes on it
};

// The mode the player's options ask for. Without options: full screen at 640x480, as always.
ScreenMode ChooseMode(const PlayerOptions& options)
{
    const int card = options.window ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT_FULLSCREEN;
    int deskW = 0, deskH = 0;
    const bool knowDesk = (options.window || options.scale != 1) && get_desktop_resolution(&deskW, &deskH) == 0 &&
                          deskW > 0 && deskH > 0;
    int scale = options.scale;
    if (scale == kScaleAuto) {
        scale = knowDesk ? LargestFittingScale(deskW, deskH) : 1;
    } else if (knowDesk && scale > LargestFittingScale(deskW, deskH)) {
        const int fits = LargestFittingScale(deskW, deskH);
        std::fprintf(stderr, "pebbleknot: a picture %d times larger does not fit the %dx%d screen; "
                             "showing it %d times larger\n", scale, deskW, deskH, fits);
        scale = fits;
    }
    if (options.window || scale == 1 || !knowDesk)
        return {card, kGameWidth * scale, kGameHeight * scale, scale, 0, 0};
    // Full screen at the desktop's own size, the picture in its middle: the monitor keeps its mode.
    return {card, deskW, deskH, scale, (deskW - kGameWidth * scale) / 2, (deskH - kGameHeight * scale) / 2};
}

// Waits out the rest of the frame's time slot when a frame limit is set. A frame a little late keeps
// the rhythm; one far behind (a loading screen) starts it afresh rather than racing to catch up.
void PaceFrame()
{
    const Clock::time_point now = Clock::now();
    if (now < nextFrame) {
        std::this_thread::sleep_until(nextFrame);
        nextFrame += framePeriod;
    } else if (now - nextFrame < framePeriod) {
        nextFrame += framePeriod;
    } else {
        nextFrame = now + framePeriod;
    }
}

}  // namespace

int InitGraphics()
{
    // Deprecated in Allegro 4.4 in favour of a close hook, but it is the call that disables the button.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    set_window_close_button(0);
#pragma GCC diagnostic pop
    set_window_title("Pebbleknot");
    set_color_depth(32);
    const PlayerOptions& options = GetPlayerOptions();
    const ScreenMode mode = ChooseMode(options);
    if (set_gfx_mode(mode.card, mode.w, mode.h, 0, 0) != 0) {
        // The full-screen mode takes the whole keyboard; a second copy of the game finds it taken.
        const bool keyboardTaken = std::strcmp(allegro_error, "Can not grab keyboard") == 0;
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Unable to set any graphic mode\n%s\n",
                        keyboardTaken ? "Another program, perhaps Pebbleknot itself, holds the keyboard."
                                      : allegro_error);
        return 1;
    }
    // The game always draws at 640x480; a larger screen only changes the copy in the flip.
    back_buffer = backBufferCreator(kGameWidth, kGameHeight);
    if (!back_buffer) {
        // Every screen draws into it from the first frame on: without it the game cannot run.
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Unable to set any graphic mode\n%s\n", "Not enough memory for the back buffer");
        return 1;
    }
    set_color_conversion(COLORCONV_8_TO_32 | COLORCONV_15_TO_32 | COLORCONV_16_TO_32 |
                         COLORCONV_24_TO_32);
    alfont_init();
    flipScale = mode.scale;
    flipX = mode.x;
    flipY = mode.y;
    if (mode.w != kGameWidth || mode.h != kGameHeight)
        clear_bitmap(screen);  // the border around a centred picture stays black
    framePeriod = options.maxFps > 0 ? std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(1.0 / options.maxFps))
                                     : Clock::duration::zero();
    nextFrame = Clock::now();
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
    flipScale = 1;
    framePeriod = Clock::duration::zero();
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
    if (framePeriod != Clock::duration::zero())
        PaceFrame();
    if (frameHook)
        frameHook();
    UpdateInput();
    UpdateTimeInfoAfterScreenFlip();
    UpdateAllVectors();
}
}  // namespace

void FlipScreen()
{
    CheckQuitSignal();
    if (flipScale > 1)
        ScaledBlit(back_buffer, screen, flipScale, flipX, flipY);
    else
        WholeBlit(back_buffer, screen, SCREEN_W, SCREEN_H);
    AfterFrameShown();
}

void FlipScreenDarkened(int alpha, BITMAP* over, int x, int y)
{
    if (flipScale > 1) {
        // The enlarged copy reads the back buffer as it stands: darkened there first, as before.
        DarkenBitmap(back_buffer, alpha);
        if (over)
            MaskedBlit(over, back_buffer, 0, 0, x, y, over->w, over->h);
        FlipScreen();
        return;
    }
    CheckQuitSignal();
    DarkenedBlit(back_buffer, screen, alpha);
    if (over)
        MaskedBlit(over, screen, 0, 0, x, y, over->w, over->h);
    AfterFrameShown();
}
