// The minigame interlude: freezing and unfreezing the world, and the two announcement screens.
#include "trollrun/trollrun.h"

void TROLLRUN::PauseAction() {}
void TROLLRUN::ResumeAction() {}
void TROLLRUN::ScrollMiniGameAcrossScreen() {}
void TROLLRUN::ShowWinnerLoser(bool) {}
