// The screen without a display, for the programs that play the game with no window: the replay tool,
// the benchmarks and the test harness. The game itself never uses it.
#pragma once

// With Allegro already started on SYSTEM_NONE: `screen` and `back_buffer` become 640x480 32-bit memory
// bitmaps behind a stand-in driver that carries only the size (SCREEN_W, SCREEN_H), with the game's
// colour conversion and the text layer started. Registers DetachHeadlessScreen to run at exit, before
// Allegro's own exit handler, which would otherwise try to shut the stand-in driver down.
void AttachHeadlessScreen();
// Lets go of the stand-in driver and the screen; the caller frees the bitmaps it still wants freed.
void DetachHeadlessScreen();
// The clock, the flip times and the frame counters at 0, every key up, every button flag false and no
// frame hook: where a headless game starts, with neither the timer nor the keyboard driver installed.
void ResetHeadlessClockAndKeys();
