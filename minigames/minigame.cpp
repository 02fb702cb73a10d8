/*
 * Writes the text the minigames share: a title held by its own countdown, and a time line for the
 * game's loop. Each write is paired with a box measured from the same text, which tells the next
 * pass what to clear.
 */
#include "minigames/minigame.h"

#include <allegro.h>

#include "core/drawnboxes.h"
#include "core/graphics.h"

void MINIGAME::LoadArt() { font.Load("carbon.ttf", 24); }

void MINIGAME::DisplayGoal(const char* title)
{
    VECTOR countdown;
    countdown.SetValue(2);
    countdown.SetUPS(-1);
    countdown.AddToProcessingList();
    DRAWNBOXES drawn;  // each pass clears only the title the pass before wrote
    while (countdown.GetValueFloor() > 0) {
        drawn.ClearBackBuffer();
        WriteLine(back_buffer, font, TEXT_CENTRE, 320, 228, makecol(255, 255, 255), -1, true, title);
        // Must take the same position, font and title as the write above, or part of the old title
        // could escape the clear.
        drawn.Add(LineBox(back_buffer, font, TEXT_CENTRE, 320, 228, -1, title));
        FlipScreen();
    }
    // The countdown is a local, so it has to leave the list before it goes out of scope.
    countdown.RemoveFromProcessingList();
}

void MINIGAME::ReleaseArt() { font.Release(); }

namespace {
const int kTimeX = 10, kTimeY = 10;
const char* const kTimeFormat = "TIME: %d";
}  // namespace

void MINIGAME::DrawTimeLeft(const VECTOR& timeLeft)
{
    WriteLinef(back_buffer, font, TEXT_LEFT, kTimeX, kTimeY, makecol(255, 255, 255), makecol(0, 0, 0), false,
               kTimeFormat, timeLeft.GetValueFloor());
}

// Ask for the box while timeLeft still has the value drawn: going from 1000 to 999 drops a digit
// and changes the text's width.
BOX MINIGAME::TimeLeftBox(const VECTOR& timeLeft)
{
    return LineBoxf(back_buffer, font, TEXT_LEFT, kTimeX, kTimeY, makecol(0, 0, 0), kTimeFormat,
                    timeLeft.GetValueFloor());
}
