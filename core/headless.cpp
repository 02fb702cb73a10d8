/*
 * Sets Allegro's globals by hand so that drawing and flipping work on memory bitmaps, and puts the
 * game's clock and key state back to zero between runs.
 */
#include "core/headless.h"

#include <allegro.h>

#include <cstdlib>

#include "core/graphics.h"
#include "core/input.h"
#include "core/timer.h"
#include "platform/text/ttftext.h"

namespace {
GFX_DRIVER headlessDriver;  // only w and h are read
void DetachAtExit() { DetachHeadlessScreen(); }
}  // namespace

void AttachHeadlessScreen()
{
    // Must come before create_bitmap, which makes bitmaps of the current colour depth.
    set_color_depth(32);
    headlessDriver.w = 640;
    headlessDriver.h = 480;
    headlessDriver.name = headlessDriver.desc = headlessDriver.ascii_name = "headless";
    gfx_driver = &headlessDriver;
    screen = create_bitmap(640, 480);
    back_buffer = create_bitmap(640, 480);
    set_color_conversion(COLORCONV_8_TO_32 | COLORCONV_15_TO_32 | COLORCONV_16_TO_32 | COLORCONV_24_TO_32);
    alfont_init();
    std::atexit(DetachAtExit);
}

void DetachHeadlessScreen()
{
    gfx_driver = nullptr;
    screen = nullptr;
}

void ResetHeadlessClockAndKeys()
{
    frameHook = nullptr;
    gameClock = 0;
    prevFlipTime = 0;
    curFlipTime = 0;
    fps = 0;
    currframe = 0;
    for (int i = 0; i < KEY_MAX; ++i)
        key[i] = 0;
    // Zeroing key alone would leave the last sampled button states, and the next sample could
    // report a release.
    ResetInput();
}
