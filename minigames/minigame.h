// MINIGAME: the base of the two minigames. It owns the font they write with, shows the title splash
// that opens every game and draws the time left. No virtual operations: callers hold the concrete games.
//
// How a caller plays one: LoadArt(), PlayGame(level), ReleaseArt(), always all three in that order.
// PlayGame blocks until the game's countdown runs out or Escape is released, returns true for a win,
// leaves the processing list as it found it, never calls UpdateInput (the Escape release that ended a
// game is still an edge for the caller) and leaves the game's last frame in back_buffer.
#pragma once
#include "core/textstrip.h"
#include "core/vector.h"

class MINIGAME {
public:
    // "carbon.ttf" at size 24. Without the file the handle stays empty and the text is written in
    // the built-in font instead, so a game still shows its title and time and still ends.
    void LoadArt();
    // The title in white on black, centred; it cannot be skipped and lasts until a two-unit
    // countdown falling one unit a second drops below 1, its first step taking in the time since the
    // previous flip (the loading), so about one second less that time and at least one frame.
    void DisplayGoal(const char* title);
    void ReleaseArt();

    GAMEFONT font;

protected:
    // "TIME: %d" of a game's countdown, white on black at (10, 10), not anti-aliased; and the box of
    // back_buffer that it may write.
    void DrawTimeLeft(const VECTOR& timeLeft);
    BOX TimeLeftBox(const VECTOR& timeLeft);
};
