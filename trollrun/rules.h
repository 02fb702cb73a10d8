// The rules and numbers of the troll run, in one place: where the troll stands, the attack window,
// the checkpoints, the run's speed, and how a smash, a bad press, a miss and a minigame change
// score and health. Pure functions of plain numbers, so their tests need no Allegro; the run's
// files apply them to the record.
#pragma once

// The troll image's left edge on the screen once the view scrolls; a peasant whose left edge passes
// it has got past the troll.
constexpr int kTrollScreenX = 220;
// Where on the hill the troll stands, right of its image's left edge, and its image's top above
// the ground there.
constexpr int kTrollFootOffset = 55;
constexpr int kTrollHeight = 76;
// Where a peasant's feet meet the ground, right of its image's left edge: it stands there, and its
// gore burst starts there.
constexpr int kPeasantFootOffset = 30;

// The attack window, in world pixels right of the view position: 240 < x - s <= 349.
constexpr int kAttackWindowAfter = 240;
constexpr int kAttackWindowLast = 349;

// The checkpoints: the first at world x 1920, one every 2560 after it, each met when the view comes
// within 280 of it. Its flag stands 2 pixels before it.
constexpr int kFirstCheckpoint = 1920;
constexpr int kCheckpointSpacing = 2560;
constexpr int kCheckpointReach = 280;
constexpr int kFirstFlagX = kFirstCheckpoint - 2;

// The run's speed, in pixels per second: at the start, and its rise after each minigame up to a top.
constexpr double kRunStartSpeed = 200;
constexpr double kSpeedStep = 50;
constexpr double kTopSpeed = 550;

// Health: at the start, its cap after a smash, and what a bad press, a miss and a lost minigame cost.
constexpr int kStartHealth = 200;
constexpr int kMaxHealth = 300;
constexpr int kBadPenalty = 20;
constexpr int kEscapePenalty = 30;
constexpr int kMiniGameWonScore = 500;
constexpr int kMiniGameWonHealth = 10;
constexpr int kMiniGameLostHealth = 40;

// The scores at which a run earns each minigame mode.
constexpr int kMarioUnlockScore = 15000;
constexpr int kSpinUnlockScore = 21000;

// Whether a peasant whose left edge is at world x stands in the attack window of view position s.
inline bool InAttackWindow(int x, int s) { return x - s > kAttackWindowAfter && x - s <= kAttackWindowLast; }

// Whether a peasant whose left edge is at world x has got past the troll at view position v.
inline bool GotPastTroll(int x, int v) { return x - kTrollScreenX < v; }

// What one smash adds to the score, with the combo already counting it.
inline int SmashScore(int combo) { return 2 * combo + 50; }

// Health after one smash, with the combo already counting it: one point, one more per 25 of the
// combo, and never above the cap.
inline int HealthAfterSmash(int health, int combo)
{
    const int after = health + 1 + combo / 25;
    return after > kMaxHealth ? kMaxHealth : after;
}

// Health after a press that smashed nothing: never below 0.
inline int HealthAfterBad(int health)
{
    const int after = health - kBadPenalty;
    return after < 0 ? 0 : after;
}

// Health after a peasant got past. Meant as it reads: what is left below the penalty itself (not
// below 0) goes to 0, so a miss below twice the penalty ends the run.
inline int HealthAfterMiss(int health)
{
    const int after = health - kEscapePenalty;
    return after < kEscapePenalty ? 0 : after;
}

// Health and score after a minigame. A loss has no floor here: the run ends once health is 0 or
// below, and the health bar shows the negative percentage until then.
inline int HealthAfterMiniGame(int health, bool won)
{
    return won ? health + kMiniGameWonHealth : health - kMiniGameLostHealth;
}
inline int ScoreAfterMiniGame(int score, bool won) { return won ? score + kMiniGameWonScore : score; }

// The run's speed after a minigame.
inline double SpeedAfterMiniGame(double speed)
{
    return speed + kSpeedStep > kTopSpeed ? kTopSpeed : speed + kSpeedStep;
}

// The health bar's percentage: a third of the health, truncated toward zero.
inline int HealthPercent(int health) { return health / 3; }

// Whether a run's score earns the mode unlocked at unlockScore.
inline bool ScoreEarnsMode(int score, int unlockScore) { return score >= unlockScore; }
