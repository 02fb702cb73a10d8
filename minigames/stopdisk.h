// STOPDISK: stop a spinning disk close to its starting orientation with one press. Only the first
// press decides; after it the disk stands still and the countdown runs out fast. Members are public:
// tests set up and read a game on the object directly.
#pragma once
#include "core/sound.h"
#include "core/sprite.h"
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
    void DisplayTimer();

    SPRITE diskSprite;
    SPRITE arrowSprite;
    VECTOR timeLeft;
    VECTOR diskAngle;  // 1/256 of a turn, clockwise; 0 is the image as stored
    SOUNDEFFECT clickSound;
};
