#include "minigames/killmario.h"

KILLMARIO::KILLMARIO() {}
KILLMARIO::~KILLMARIO() {}
void KILLMARIO::LoadArt() { MINIGAME::LoadArt(); }
bool KILLMARIO::PlayGame(int) { return false; }
void KILLMARIO::ReleaseArt() { MINIGAME::ReleaseArt(); }
