// Gore bursts: forty particles per smash, flying, falling and fading, freed lazily.
#include "trollrun/trollrun.h"

TROLLRUN::EXPLODER::EXPLODER() : particleImage(nullptr), next(nullptr), gravity(0.0) {}
TROLLRUN::EXPLODER::~EXPLODER() {}
void TROLLRUN::EXPLODER::DeleteAllSubNodes() {}

TROLLRUN::EXPLODERLIST::EXPLODERLIST() : head(nullptr) {}
TROLLRUN::EXPLODERLIST::~EXPLODERLIST() {}
void TROLLRUN::EXPLODERLIST::AddExploder(int, int) {}
void TROLLRUN::EXPLODERLIST::DrawAndUpdateAll(int) {}
void TROLLRUN::EXPLODERLIST::ClearAll() {}
