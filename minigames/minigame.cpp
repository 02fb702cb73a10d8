#include "minigames/minigame.h"

#include <allegro.h>

#include "core/graphics.h"

void MINIGAME::LoadArt() { font.Load("carbon.ttf", 24); }

void MINIGAME::DisplayGoal(const char* title)
{
    VECTOR countdown;
    countdown.SetValue(2);
    countdown.SetUPS(-1);
    countdown.AddToProcessingList();
    while (countdown.GetValueFloor() > 0) {
        ClearScreen(0, 0, 0);
        WriteLine(back_buffer, font, TEXT_CENTRE, 320, 228, makecol(255, 255, 255), -1, true, title);
        FlipScreen();
    }
    countdown.RemoveFromProcessingList();
}

void MINIGAME::ReleaseArt() { font.Release(); }

void MINIGAME::DrawTimeLeft(const VECTOR& timeLeft)
{
    WriteLinef(back_buffer, font, TEXT_LEFT, 10, 10, makecol(255, 255, 255), makecol(0, 0, 0), false,
               "TIME: %d", timeLeft.GetValueFloor());
}
