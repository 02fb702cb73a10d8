// Peasants: ten walkers recycled endlessly, their escape test, drawing and respawning.
#include "trollrun/trollrun.h"

TROLLRUN::PEASANT::PEASANT()
    : walkFrameA(nullptr), walkFrameB(nullptr), smashedFrame(nullptr), active(false), smashed(false),
      escaped(false)
{
}
TROLLRUN::PEASANT::~PEASANT() {}
void TROLLRUN::PEASANT::LinkToSpriteArt(SPRITE*, SPRITE*, SPRITE*) {}
void TROLLRUN::PEASANT::SpawnPeasant(int, double, bool) {}
void TROLLRUN::PEASANT::DestroyPeasant() {}
void TROLLRUN::PEASANT::Draw(int, int, double) {}
void TROLLRUN::PEASANT::Animate(bool) {}
int TROLLRUN::PEASANT::GetXLoc() { return position.GetValueFloor(); }
bool TROLLRUN::PEASANT::IsAlive() { return !smashed; }
bool TROLLRUN::PEASANT::GetEscaped() { return escaped; }
void TROLLRUN::PEASANT::SetEscaped() { escaped = true; }

void TROLLRUN::InitPeasants() {}
void TROLLRUN::SetPeasantLoc(int, int, double) {}
void TROLLRUN::DrawAllPeasants() {}
