// The run itself: set-up, the frame loop, the minigame checkpoints and the end of the run.
#include "trollrun/trollrun.h"

TROLLRUN::TROLLRUN()
    : hillBitmap(nullptr), skyBitmap(nullptr), inPlay(false), cloudY{0, 0, 0, 0}, combo(0), misses(0),
      hits(0), bads(0), health(0), nextMiniGameX(0), score(0), marioUnlockScore(0), spinUnlockScore(0)
{
}

TROLLRUN::~TROLLRUN() {}

void TROLLRUN::DoTrollRun() {}
void TROLLRUN::InitMisc() {}
void TROLLRUN::LoadSprites() {}
void TROLLRUN::DestroySprites() {}
void TROLLRUN::DrawScene() {}
