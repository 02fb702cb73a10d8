// The minigame interlude: freezing and unfreezing the world around a checkpoint, and the two
// announcement screens drawn over the frozen scene. The banner's fade, comboFade and the gore bursts
// are left running, so whatever was showing fades out over the still world.
#include <algorithm>

#include "core/graphics.h"
#include "trollrun/trollrun.h"

void TROLLRUN::PauseAction()
{
    scroll.RemoveFromProcessingList();
    for (VECTOR& x : cloudX)
        x.RemoveFromProcessingList();
    troll.Animate(false);
    for (PEASANT& p : peasants)
        p.Animate(false);
}

// The same values back on the list, smashed peasants included.
void TROLLRUN::ResumeAction()
{
    scroll.AddToProcessingList();
    for (VECTOR& x : cloudX)
        x.AddToProcessingList();
    troll.Animate(true);
    for (PEASANT& p : peasants)
        p.Animate(true);
}

// "MINIGAME!" slides in from the right edge, stops at x 280 and stays; two seconds in all.
void TROLLRUN::ScrollMiniGameAcrossScreen()
{
    VECTOR bannerX;
    bannerX.SetValue(640.0);
    bannerX.SetUPS(-640.0);
    bannerX.AddToProcessingList();

    TEXTSTRIP strip(36);
    strip.FillMask();
    strip.Write(bigFont, TEXT_LEFT, 0, 0, makecol(255, 0, 0), MaskColour(), false, "MINIGAME!");

    while (bannerX.GetValueFloor() > -640) {
        DrawScene();
        strip.CopyMasked(std::max(bannerX.GetValueFloor(), 280), 222);
        FlipScreen();
    }
    bannerX.RemoveFromProcessingList();
}

// The verdict at x 280 with the count 3, 2, 1 under it, a third of a second each.
void TROLLRUN::ShowWinnerLoser(bool won)
{
    VECTOR countdown;
    countdown.SetValue(3.99);
    countdown.SetUPS(-3.0);
    countdown.AddToProcessingList();

    TEXTSTRIP word(36);
    word.FillMask();
    if (won)
        word.Write(bigFont, TEXT_LEFT, 0, 0, makecol(255, 0, 0), MaskColour(), false, "WINNER!");
    else
        word.Write(bigFont, TEXT_LEFT, 0, 0, makecol(0, 0, 100), MaskColour(), false, "NO GOOD");

    while (countdown.GetValueFloor() > 0) {
        DrawScene();
        word.CopyMasked(280, 222);
        TEXTSTRIP count(36);
        count.FillMask();
        count.Write(bigFont, TEXT_CENTRE, 320, 0, makecol(0, 0, 0), MaskColour(), false, "%d",
                    countdown.GetValueFloor());
        count.CopyMasked(0, 250);
        FlipScreen();
    }
    countdown.RemoveFromProcessingList();
}
