// The run's per-run loading and resetting, as a run does it around its intro, so a screen test or a
// benchmark can draw the run's scene without playing a run.
#pragma once
#include "trollrun/trollrun.h"

inline void SetUpRunWorld(TROLLRUN& run)
{
    run.BeginRun();
    run.SetUpWorld();
}

// The hill as the full-height picture the run's copies stand for: its rows from the crest down, the
// mask colour above. The caller destroys it.
inline BITMAP* FullHeightHill(const TROLLRUN& run)
{
    BITMAP* full = create_bitmap(run.hillBitmap->w, 480);
    clear_to_color(full, makecol(255, 0, 255));
    blit(run.hillBitmap, full, 0, 0, 0, 480 - run.hillBitmap->h, run.hillBitmap->w, run.hillBitmap->h);
    return full;
}
