#include "minigames/stopdisk.h"

STOPDISK::STOPDISK() {}
STOPDISK::~STOPDISK() {}
void STOPDISK::LoadArt() { MINIGAME::LoadArt(); }
bool STOPDISK::PlayGame(int) { return false; }
void STOPDISK::ReleaseArt() { MINIGAME::ReleaseArt(); }
