// The run's own screens: the intro, the game-over fade and the results.
#include "trollrun/trollrun.h"

void TROLLRUN::DisplayIntro() {}
void TROLLRUN::DisplayGameOver() {}
void TROLLRUN::DisplayResults() {}
