// The run's per-run loading and resetting, as a run does it around its intro, so a screen test or a
// benchmark can draw the run's scene without playing a run.
#pragma once
#include "trollrun/trollrun.h"

inline void SetUpRunWorld(TROLLRUN& run)
{
    run.BeginRun();
    run.SetUpWorld();
}
