// The run's per-run loading and resetting, as a run does it after its intro, so a screen test or a
// benchmark can draw the run's scene without playing a run.
#pragma once
#include "trollrun/trollrun.h"

inline void SetUpRunWorld(TROLLRUN& run)
{
    run.LoadSprites();
    run.marioUnlockScore = 15000;
    run.spinUnlockScore = 21000;
    run.inPlay = true;
    run.InitMisc();
    run.DrawSkyInMemory(192, 229, 229, 180, 205, 222);
    run.DrawSineHillsInMemory();
    run.banner.LoadFont();
    run.troll.LoadArt();
    run.nextMiniGameX = 1920;
    run.InitPeasants();
    run.score = 0;
}
