// Smashing: one attack press resolved, and the fading hit banner.
#include "trollrun/trollrun.h"

void TROLLRUN::CollisionDetectPeasants() {}

TROLLRUN::HITMISSBADBANNER::HITMISSBADBANNER() : text(0) {}
TROLLRUN::HITMISSBADBANNER::~HITMISSBADBANNER() {}
void TROLLRUN::HITMISSBADBANNER::LoadFont() {}
void TROLLRUN::HITMISSBADBANNER::DestroyFont() {}
void TROLLRUN::HITMISSBADBANNER::NewText(int) {}
void TROLLRUN::HITMISSBADBANNER::DrawBannerCenter(int, int) {}
