// The run's scene: everything a run frame draws, back to front, in three stages. The run's frame,
// the interlude and the game-over screen all draw it.
#include "trollrun/trollrun.h"

#include "trollrun/rules.h"

// The scene is drawn in three stages so that the run's frame can resolve the attack after the world
// and pass its checkpoint after the figures, while every other screen draws the stages back to back.

// Sky, far hills, hill, clouds.
void DrawWorld(TROLLRUN& run)
{
    run.DrawSkyAndHills();
    run.DrawClouds();
}

// Checkpoint flags, peasants, the troll on the hill (further left during the run-in).
void DrawFigures(TROLLRUN& run)
{
    run.DisplayMiniGameFlags();
    run.DrawAllPeasants();
    const int s = run.scroll.GetValueFloor();
    const double angle = CalculateTangentAngleForX(s + kTrollScreenX + kTrollFootOffset);
    const int y = CalculateYFromSineHill(s + kTrollScreenX + kTrollFootOffset) - kTrollHeight;
    run.troll.Display(s < 0 ? s + kTrollScreenX : kTrollScreenX, y, angle);
}

// Banner word over the troll, gore bursts, then the status display on top.
void DrawOverlays(TROLLRUN& run)
{
    const int s = run.scroll.GetValueFloor();
    run.banner.DrawBannerCenter(330, CalculateYFromSineHill(s + kTrollScreenX + kTrollFootOffset) - 70);
    run.exploders.DrawAndUpdateAll(s);
    run.DrawComboText();
    run.DrawHealthBar();
    run.DisplayScore();
}

void TROLLRUN::DrawScene()
{
    DrawWorld(*this);
    DrawFigures(*this);
    DrawOverlays(*this);
}
