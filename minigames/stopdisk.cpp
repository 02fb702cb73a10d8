#include "minigames/stopdisk.h"

#include "core/drawnboxes.h"
#include "core/graphics.h"
#include "core/input.h"
#include "minigames/levels.h"

STOPDISK::STOPDISK() {}

STOPDISK::~STOPDISK() {}

void STOPDISK::LoadArt()
{
    MINIGAME::LoadArt();
    diskSprite.LoadImage("disk.bmp");
    arrowSprite.LoadImage("arrow.bmp");
    clickSound.LoadSound("click.mp3");
}

void STOPDISK::ReleaseArt()
{
    diskSprite.DestroyImage();
    arrowSprite.DestroyImage();
    clickSound.DestroySound();
    MINIGAME::ReleaseArt();
}

void STOPDISK::DisplayTimer() { DrawTimeLeft(timeLeft); }

bool STOPDISK::PlayGame(int level)
{
    DisplayGoal("STOP THE DISK!!!");

    timeLeft.SetValue(1000);
    timeLeft.SetUPS(StopDiskClockSpeed(level));
    timeLeft.AddToProcessingList();

    diskAngle.SetValue(0);
    diskAngle.SetUPS(StopDiskSpinSpeed(level));
    diskAngle.AddToProcessingList();

    bool won = false;
    bool pressed = false;
    const int diskX = 240 - diskSprite.GetWidth() / 2, diskY = 240 - diskSprite.GetHeight() / 2;
    DRAWNBOXES drawn;  // each pass clears only the last pass's time, disk and arrow
    while (!ButtonEscapeUp() && timeLeft.GetValueFloor() > 0) {
        drawn.ClearBackBuffer();
        DisplayTimer();
        drawn.Add(TimeLeftBox(timeLeft));
        diskSprite.DisplayRotatedXY(diskX, diskY, diskAngle.GetValueFloor());
        drawn.Add(diskSprite.RotatedBoxAt(diskX, diskY, diskAngle.GetValueFloor()));
        if (ButtonADown()) {
            // The first press decides on the whole angle as drawn, before this pass's reduction, so
            // an angle a long frame carried past 254 still counts as the lap's start.
            if (!pressed) {
                const int a = diskAngle.GetValueFloor();
                if (StopDiskAngleWins(a))
                    won = true;
                clickSound.PlaySound();
            }
            diskAngle.RemoveFromProcessingList();
            pressed = true;
            timeLeft.SetUPS(-915);
        }
        // Taken back by 255, not 256: the drawn disk gains one unit a lap.
        if (diskAngle.GetValueFloor() > 254)
            diskAngle.SetValue(diskAngle.GetValue() - 255);
        const int arrowX = pressed ? 380 : 400, arrowY = 240 - arrowSprite.GetHeight() / 2;
        arrowSprite.DisplayMaskedXY(arrowX, arrowY);
        drawn.Add(arrowSprite.BoxAt(arrowX, arrowY));
        FlipScreen();
    }

    diskAngle.RemoveFromProcessingList();
    timeLeft.RemoveFromProcessingList();
    return won;
}
