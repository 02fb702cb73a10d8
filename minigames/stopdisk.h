// STOPDISK: stop a spinning disk close to its starting orientation with one press.
#pragma once
#include "minigames/minigame.h"

class STOPDISK : public MINIGAME {
public:
    STOPDISK();
    ~STOPDISK();
    STOPDISK(const STOPDISK&) = delete;
    STOPDISK& operator=(const STOPDISK&) = delete;

    void LoadArt();
    bool PlayGame(int level);
    void ReleaseArt();
};
