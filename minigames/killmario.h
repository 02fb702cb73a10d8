// KILLMARIO: Bowser on his bridge breathes fireballs to the left, one a press; Mario rides a platform
// up and down above the lava, and a fireball that meets him knocks him off and wins. Members are
// public: tests set up and read a game on the object directly.
#pragma once
#include "core/drawnboxes.h"
#include "core/sound.h"
#include "core/sprite.h"
#include "minigames/levels.h"
#include "minigames/minigame.h"

class KILLMARIO : public MINIGAME {
public:
    // One of Bowser's fireballs: ready (not used), in flight, or gone (used, no longer in flight).
    class FIREBALL {
    public:
        FIREBALL();
        ~FIREBALL();
        FIREBALL(const FIREBALL&) = delete;
        FIREBALL& operator=(const FIREBALL&) = delete;

        bool inFlight;
        bool used;  // launched, or not granted at this level
        VECTOR x;   // screen x of the left edge; its speed is the flight speed
    };

    // Mario's platform, going back and forth between its two turning points.
    class PLATFORM {
    public:
        PLATFORM();
        ~PLATFORM();
        PLATFORM(const PLATFORM&) = delete;
        PLATFORM& operator=(const PLATFORM&) = delete;

        int top;     // upper turning point of y
        int bottom;  // lower turning point of y
        int speed;   // base speed, pixels per second
        VECTOR y;    // screen y of the platform's top edge, where Mario's feet are
    };

    // Mario: standing on the platform until the hit, then a thrown body that falls without end.
    class MARIO {
    public:
        MARIO();
        ~MARIO();
        MARIO(const MARIO&) = delete;
        MARIO& operator=(const MARIO&) = delete;

        bool standing;
        double y;         // screen y of the falling Mario's top edge
        VECTOR velocity;  // pixels per second, negative upwards; its own speed is the gravity
    };

    KILLMARIO();
    ~KILLMARIO();
    KILLMARIO(const KILLMARIO&) = delete;
    KILLMARIO& operator=(const KILLMARIO&) = delete;

    void LoadArt();
    bool PlayGame(int level);
    void ReleaseArt();

    // The frame, back to front, each once a pass in this order.
    void DrawBackgroud();
    void DrawFireballsLeft();
    void DrawPlatform();
    void DrawBowser();
    void DrawMario();
    void DrawFireball();
    void DisplayTimer();

    SPRITE marioSprite;
    SPRITE marioFallingSprite;
    SPRITE platformSprite;
    SPRITE bowserSprite;
    SPRITE bowserBreathingSprite;
    SPRITE fireballSprite;
    SPRITE lavaSprite;
    SPRITE bridgeSprite;
    SPRITE fireIconSprite;
    SOUNDEFFECT breathSound;
    SOUNDEFFECT sizzleSound;
    double speedBonus;  // 4 x level: added to every speed, six times over to the gravity
    VECTOR timeLeft;
    FIREBALL fireballs[kKillMarioFireballs];
    PLATFORM platform;
    MARIO mario;
    // What the pass before drew on black, for DrawBackgroud's clear; forgotten when a game starts.
    DRAWNBOXES drawn;
};
