#include "frontend/mgmode.h"

// The stages are not built yet: the mode returns to the menu at once.
void MiniGameMode(int) {}
