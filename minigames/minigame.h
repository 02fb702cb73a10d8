// MINIGAME: the base of the two minigames. It owns the font they write with and shows the title
// splash that opens every game. No virtual operations: callers hold the concrete games.
#pragma once
#include "core/textstrip.h"
#include "core/vector.h"

class MINIGAME {
public:
    void LoadArt();
    void DisplayGoal(const char* title);
    void ReleaseArt();

    GAMEFONT font;
};
