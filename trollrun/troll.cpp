// The troll: its four frames, the shared animation cycle and the attack pose. It knows nothing of the
// hill or the scroll; the run tells it where to stand and how far to lean.
#include "trollrun/trollrun.h"

TROLLRUN::TROLL::TROLL() : attacking(false) {}

TROLLRUN::TROLL::~TROLL()
{
    frame1.DestroyImage();
    frame2.DestroyImage();
    frame3.DestroyImage();
    frame4.DestroyImage();
}

// Loading replaces what an earlier run left in the frames. The cycle keeps its phase across runs.
void TROLLRUN::TROLL::LoadArt()
{
    frame1.LoadImage("troll1.bmp");
    frame2.LoadImage("troll2.bmp");
    frame3.LoadImage("troll3.bmp");
    frame4.LoadImage("troll4.bmp");
    animation.SetMin(-300);
    animation.SetMax(2);
    animation.SetUPS(10);
    animation.EnableResettingAtBoundry(true);
    animation.SetResetValue(0);
    animation.AddToProcessingList();
    attacking = false;
}

void TROLLRUN::TROLL::SetAttack() { attacking = true; }

void TROLLRUN::TROLL::SetUnattack() { attacking = false; }

void TROLLRUN::TROLL::Animate(bool on)
{
    if (on)
        animation.AddToProcessingList();
    else
        animation.RemoveFromProcessingList();
}

// Running and attacking share one cycle: the first frame of a pair in its first half, the second after.
void TROLLRUN::TROLL::Display(int x, int y, double angle)
{
    const bool secondHalf = animation.GetValueFloor() > 0;
    SPRITE& frame = attacking ? (secondHalf ? frame4 : frame3) : (secondHalf ? frame2 : frame1);
    frame.DisplayRotatedXY(x, y, angle);
}
