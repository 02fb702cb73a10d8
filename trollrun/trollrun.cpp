// The run itself: set-up, the frame loop, the minigame checkpoints and the end of the run.
#include "trollrun/trollrun.h"

#include <cstdlib>

#include "core/graphics.h"
#include "core/input.h"
#include "frontend/unlocks.h"
#include "minigames/killmario.h"
#include "minigames/stopdisk.h"
#include "trollrun/rules.h"

namespace {
// What lives for one run beside the record: its two minigames and the level of the next one.
struct RunGames {
    KILLMARIO killMario;
    STOPDISK stopDisk;
    int level = 1;
};

// The world freezes, a randomly picked minigame is played, and its result changes speed, score and
// health; with no health left the world stays frozen into the end of the run.
void MiniGameCheckpoint(TROLLRUN& run, RunGames& games)
{
    run.PauseAction();
    run.troll.SetUnattack();
    run.ScrollMiniGameAcrossScreen();
    bool won;
    if (rand() % 2 == 0) {
        games.killMario.LoadArt();
        won = games.killMario.PlayGame(games.level);
        games.killMario.ReleaseArt();
    } else {
        games.stopDisk.LoadArt();
        won = games.stopDisk.PlayGame(games.level);
        games.stopDisk.ReleaseArt();
    }
    run.scroll.SetUPS(SpeedAfterMiniGame(run.scroll.GetUPS()));
    UpdateInput();  // neither a press in the minigame nor the Escape release that ended it counts here
    run.score = ScoreAfterMiniGame(run.score, won);
    run.health = HealthAfterMiniGame(run.health, won);
    if (won)
        run.miniGamesWon += 1;
    else
        run.miniGamesLost += 1;
    games.level += 1;
    run.ShowWinnerLoser(won);
    run.nextMiniGameX += kCheckpointSpacing;
    if (run.health > 0)
        run.ResumeAction();
}

// One frame per pass until Escape is released or health is gone.
void PlayFrames(TROLLRUN& run, RunGames& games)
{
    for (;;) {
        if (ButtonEscapeUp())
            break;
        if (run.health <= 0)
            break;
        DrawWorld(run);
        if (ButtonADown()) {
            run.troll.SetAttack();
            run.CollisionDetectPeasants();
        }
        if (ButtonAUp())
            run.troll.SetUnattack();
        DrawFigures(run);
        if (run.scroll.GetValueFloor() + kCheckpointReach >= run.nextMiniGameX)
            MiniGameCheckpoint(run, games);
        DrawOverlays(run);
        FlipScreen();
    }
}
}  // namespace

TROLLRUN::TROLLRUN()
    : hillBitmap(nullptr), skyBitmap(nullptr), inPlay(false), cloudY{0, 0, 0, 0}, combo(0), misses(0),
      hits(0), bads(0), health(0), nextMiniGameX(0), score(0), marioUnlockScore(0), spinUnlockScore(0),
      miniGamesWon(0), miniGamesLost(0)
{
}

// DestroySprites releases the run's bitmaps at the end of every run; they are still held here only
// when a run was left early, and are released then.
TROLLRUN::~TROLLRUN()
{
    if (skyBitmap)
        destroy_bitmap(skyBitmap);
    if (hillBitmap)
        destroy_bitmap(hillBitmap);
}

void TROLLRUN::InitMisc()
{
    scroll.SetValue(-700);
    scroll.SetUPS(kRunStartSpeed);
    scroll.AddToProcessingList();
    for (int i = 0; i < 4; ++i) {
        cloudX[i].SetValue(600 - 200 * i);
        cloudX[i].SetUPS(-80);
        cloudX[i].AddToProcessingList();
    }
    for (int i = 0; i < 4; ++i)
        cloudY[i] = GenerateCloudY();
    combo = misses = hits = bads = 0;
    health = kStartHealth;
    comboFade.SetValue(255);
    comboFade.SetUPS(-750);
    comboFade.AddToProcessingList();
}

void TROLLRUN::LoadSprites()
{
    hillBgSprite.LoadImage("hillbg.bmp");
    cloudSprite.LoadImage("cloud.bmp");
    peasantSprite1.LoadImage("peasant1.bmp");
    peasantSprite2.LoadImage("peasant2.bmp");
    peasantSprite3.LoadImage("peasant3.bmp");
    barSprite.LoadImage("bar.bmp");
    barRedSprite.LoadImage("barred.bmp");
    barGreenSprite.LoadImage("bargreen.bmp");
    miniGameFlagSprite.LoadImage("mgflag.bmp");
    comboFont.Load("carbon.ttf", 24);
    hudFont.Load("carbon.ttf", 24);
    bigFont.Load("carbon.ttf", 36);
}

void TROLLRUN::DestroySprites()
{
    hillBgSprite.DestroyImage();
    cloudSprite.DestroyImage();
    peasantSprite1.DestroyImage();
    peasantSprite2.DestroyImage();
    peasantSprite3.DestroyImage();
    barSprite.DestroyImage();
    barRedSprite.DestroyImage();
    barGreenSprite.DestroyImage();
    if (hillBitmap) {
        destroy_bitmap(hillBitmap);
        hillBitmap = nullptr;
    }
    if (skyBitmap) {
        destroy_bitmap(skyBitmap);
        skyBitmap = nullptr;
    }
    miniGameFlagSprite.DestroyImage();
    comboFont.Release();
    bigFont.Release();
    hudFont.Release();
    banner.DestroyFont();
}

void TROLLRUN::BeginRun()
{
    LoadSprites();
    marioUnlockScore = kMarioUnlockScore;
    spinUnlockScore = kSpinUnlockScore;
    inPlay = true;
}

void TROLLRUN::SetUpWorld()
{
    InitMisc();
    DrawSkyInMemory(192, 229, 229, 180, 205, 222);
    DrawSineHillsInMemory();
    banner.LoadFont();
    troll.LoadArt();
    nextMiniGameX = kFirstCheckpoint;
    InitPeasants();
    score = 0;
    miniGamesWon = miniGamesLost = 0;
}

void TROLLRUN::DoTrollRun()
{
    RunGames games;
    BeginRun();
    DisplayIntro();
    UpdateInput();  // the press that closed the intro is not the first attack
    SetUpWorld();
    smushSound.LoadSound("smush.mp3");
    smushSound.AllowSoundOverlapping(false);

    PlayFrames(*this, games);

    inPlay = false;
    DisplayGameOver();
    DisplayResults();
    UpdateInput();
    DestroySprites();
    if (ScoreEarnsMode(score, marioUnlockScore)) {
        ChangeUnlock(true, GetSpinUnlocked());
        WriteUnlocks("save.dat");
    }
    if (ScoreEarnsMode(score, spinUnlockScore)) {
        ChangeUnlock(true, true);
        WriteUnlocks("save.dat");
    }
}
