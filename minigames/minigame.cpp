#include "minigames/minigame.h"

void MINIGAME::LoadArt() { font.Load("carbon.ttf", 24); }
void MINIGAME::DisplayGoal(const char*) {}
void MINIGAME::ReleaseArt() { font.Release(); }
