// The status display: checkpoint flags, combo counter, health bar and score.
#include "trollrun/trollrun.h"

void TROLLRUN::DisplayMiniGameFlags() {}
void TROLLRUN::DrawComboText() {}
void TROLLRUN::DrawHealthBar() {}
void TROLLRUN::DisplayScore() {}
