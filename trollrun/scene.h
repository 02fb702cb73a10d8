// The run's scene in its three stages. The run's frame draws them apart, to resolve the attack after
// the world and pass its checkpoint after the figures; every other screen calls TROLLRUN::DrawScene,
// which draws them back to back.
#pragma once
#include "trollrun/trollrun.h"

// Sky, far hills, hill, clouds.
void DrawWorld(TROLLRUN& run);
// Checkpoint flags, peasants, the troll on the hill.
void DrawFigures(TROLLRUN& run);
// Banner word over the troll, gore bursts, then the status display on top.
void DrawOverlays(TROLLRUN& run);
