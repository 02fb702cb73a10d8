// KILLMARIO: launch Bowser's fireballs so that one knocks Mario off his moving platform.
#pragma once
#include "minigames/minigame.h"

class KILLMARIO : public MINIGAME {
public:
    KILLMARIO();
    ~KILLMARIO();
    KILLMARIO(const KILLMARIO&) = delete;
    KILLMARIO& operator=(const KILLMARIO&) = delete;

    void LoadArt();
    bool PlayGame(int level);
    void ReleaseArt();
};
