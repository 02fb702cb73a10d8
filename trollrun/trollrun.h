// TROLLRUN: the troll run's record, its nested actors (troll, peasants, banner, gore bursts) and every
// operation of the run. One object lives for the whole program; main constructs it before any library
// starts, so construction loads nothing and needs no graphics mode. Members are public: the run's
// screens share them, and tests set a run up directly on the record.
#pragma once
#include <allegro.h>

#include "core/sound.h"
#include "core/sprite.h"
#include "core/textstrip.h"
#include "core/vector.h"

class TROLLRUN {
public:
    // The player's figure: two running frames and two attack frames sharing one animation cycle.
    class TROLL {
    public:
        TROLL();
        ~TROLL();
        TROLL(const TROLL&) = delete;
        TROLL& operator=(const TROLL&) = delete;

        void LoadArt();
        void SetAttack();
        void SetUnattack();
        void Animate(bool on);
        void Display(int x, int y, double angle);

        SPRITE frame1;
        SPRITE frame2;
        SPRITE frame3;
        SPRITE frame4;
        VECTOR animation;
        bool attacking;
    };

    // One walker; the frames are the run's shared images, not owned.
    class PEASANT {
    public:
        PEASANT();
        ~PEASANT();
        PEASANT(const PEASANT&) = delete;
        PEASANT& operator=(const PEASANT&) = delete;

        void LinkToSpriteArt(SPRITE* frameA, SPRITE* frameB, SPRITE* smashedImage);
        void SpawnPeasant(int x, double speed, bool);
        void DestroyPeasant();
        void Draw(int x, int y, double angle);
        void Animate(bool on);
        int GetXLoc();
        bool IsAlive();
        bool GetEscaped();
        void SetEscaped();

        SPRITE* walkFrameA;
        SPRITE* walkFrameB;
        SPRITE* smashedFrame;
        VECTOR position;
        VECTOR walkAnimation;
        bool active;
        bool smashed;
        bool escaped;
    };

    // The fading "HIT", "MISS" or "BAD" over the troll.
    class HITMISSBADBANNER {
    public:
        HITMISSBADBANNER();
        ~HITMISSBADBANNER();
        HITMISSBADBANNER(const HITMISSBADBANNER&) = delete;
        HITMISSBADBANNER& operator=(const HITMISSBADBANNER&) = delete;

        void LoadFont();
        void DestroyFont();
        void NewText(int code);
        void DrawBannerCenter(int x, int y);

        GAMEFONT font;
        VECTOR fade;
        int text;
    };

    // One gore burst of 40 particles, a node of EXPLODERLIST.
    class EXPLODER {
    public:
        EXPLODER();
        ~EXPLODER();
        EXPLODER(const EXPLODER&) = delete;
        EXPLODER& operator=(const EXPLODER&) = delete;

        void DeleteAllSubNodes();

        BITMAP* particleImage;
        EXPLODER* next;
        VECTOR alpha;
        VECTOR particleX[40];
        VECTOR particleY[40];
        double gravity;
    };

    // The bursts, oldest first; owns them.
    class EXPLODERLIST {
    public:
        EXPLODERLIST();
        ~EXPLODERLIST();
        EXPLODERLIST(const EXPLODERLIST&) = delete;
        EXPLODERLIST& operator=(const EXPLODERLIST&) = delete;

        void AddExploder(int x, int y);
        void DrawAndUpdateAll(int scroll);
        void ClearAll();

        EXPLODER* head;
    };

    TROLLRUN();
    ~TROLLRUN();
    TROLLRUN(const TROLLRUN&) = delete;
    TROLLRUN& operator=(const TROLLRUN&) = delete;

    // The run and its set-up (trollrun.cpp). A run is BeginRun, the intro, SetUpWorld, the frames.
    void DoTrollRun();
    // Before the intro: the run's art and fonts, the unlock scores, in play.
    void BeginRun();
    // After the intro: the values reset, sky and hill drawn, banner, troll, peasants, the first
    // checkpoint, no score. A test or a benchmark calls both to draw the scene without playing a run.
    void SetUpWorld();
    void InitMisc();
    void LoadSprites();
    void DestroySprites();

    // The run's scene: everything a run frame draws, back to front, without the attack handling and
    // the checkpoint. The run's frame, the interlude and the game-over screen all draw it (scene.cpp).
    void DrawScene();

    // Hills, sky and clouds (world.cpp).
    void DrawSkyInMemory(int r1, int g1, int b1, int r2, int g2, int b2);
    void DrawSineHillsInMemory();
    void DrawSky();
    void DrawSineHill(unsigned sourceX);
    void DrawHillBG();
    // DrawSky then DrawHillBG, in one pass where the far hills are.
    void DrawSkyAndHillBG();
    // DrawSkyAndHillBG then DrawSineHill(0), in one pass over the whole screen.
    void DrawSkyAndHills();
    int GenerateCloudY();
    void DrawClouds();

    // Peasants (peasant.cpp).
    void InitPeasants();
    void SetPeasantLoc(int i, int x, double speed);
    void DrawAllPeasants();

    // Smashing (smash.cpp; the banner it sets is in banner.cpp).
    void CollisionDetectPeasants();

    // Status display (status.cpp).
    void DisplayMiniGameFlags();
    void DrawComboText();
    void DrawHealthBar();
    void DisplayScore();

    // The minigame interlude (interlude.cpp).
    void PauseAction();
    void ResumeAction();
    void ScrollMiniGameAcrossScreen();
    void ShowWinnerLoser(bool won);

    // The run's own screens (screens.cpp).
    void DisplayIntro();
    void DisplayGameOver();
    void DisplayResults();

    BITMAP* hillBitmap;  // one period of ground, its rows from HillCrestRow() to the screen's bottom
    BITMAP* skyBitmap;   // the sky's colour for each screen row, one column
    SPRITE hillBgSprite;
    SPRITE cloudSprite;
    SPRITE peasantSprite1;
    SPRITE peasantSprite2;
    SPRITE peasantSprite3;
    SPRITE barSprite;
    SPRITE barRedSprite;
    SPRITE barGreenSprite;
    SPRITE miniGameFlagSprite;
    SOUNDEFFECT smushSound;
    GAMEFONT comboFont;
    GAMEFONT bigFont;
    GAMEFONT hudFont;
    PEASANT peasants[10];
    EXPLODERLIST exploders;
    HITMISSBADBANNER banner;
    TROLL troll;
    bool inPlay;
    VECTOR scroll;
    int cloudY[4];
    VECTOR comboFade;
    int combo;
    int misses;
    int hits;
    int bads;
    int health;
    int nextMiniGameX;
    int score;
    int marioUnlockScore;
    int spinUnlockScore;
    VECTOR cloudX[4];
    // The minigames this run won and lost, for the summary of a recorded game.
    int miniGamesWon;
    int miniGamesLost;
};

// The ground: the hill's surface (screen y) and the tilt to draw an object standing there with, in
// rotation units of 256 per turn, at any world x (world.cpp).
int CalculateYFromSineHill(int x);
double CalculateTangentAngleForX(int x);
// The highest screen row the ground reaches (the crest), where the hill bitmap's first row goes.
int HillCrestRow();

// The run's scene in its three stages (scene.cpp). The run's frame draws them apart, to resolve the
// attack after the world and pass its checkpoint after the figures; TROLLRUN::DrawScene draws them
// back to back for every other screen.
// Sky, far hills, hill, clouds.
void DrawWorld(TROLLRUN& run);
// Checkpoint flags, peasants, the troll on the hill.
void DrawFigures(TROLLRUN& run);
// Banner word over the troll, gore bursts, then the status display on top.
void DrawOverlays(TROLLRUN& run);
