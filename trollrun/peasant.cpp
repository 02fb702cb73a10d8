// Peasants: ten walkers recycled endlessly, their escape test, drawing and respawning.
#include "trollrun/trollrun.h"

#include <cstdlib>

#include "trollrun/rules.h"

namespace {
const double kWalkSpeed = -100.0;  // pixels per second, against the run
const int kPeasantHeight = 78;     // the image's top above the ground where the feet meet it
const int kRecycleMargin = 70;     // beyond the left edge before a peasant is spawned again
}  // namespace

TROLLRUN::PEASANT::PEASANT()
    : walkFrameA(nullptr), walkFrameB(nullptr), smashedFrame(nullptr), active(false), smashed(false),
      escaped(false)
{
}

// walkAnimation goes first, then position (reverse order of declaration); each leaves the list itself.
TROLLRUN::PEASANT::~PEASANT() {}

void TROLLRUN::PEASANT::LinkToSpriteArt(SPRITE* frameA, SPRITE* frameB, SPRITE* smashedImage)
{
    walkFrameA = frameA;
    walkFrameB = frameB;
    smashedFrame = smashedImage;
}

void TROLLRUN::PEASANT::SpawnPeasant(int x, double speed, bool)
{
    escaped = false;
    active = true;
    smashed = false;
    position.SetValue(x);
    position.SetUPS(speed);
    position.AddToProcessingList();
    walkAnimation.SetValue(0);
    walkAnimation.SetUPS(10);
    walkAnimation.SetMax(2);
    walkAnimation.SetMin(-10);
    walkAnimation.SetResetValue(0);
    walkAnimation.EnableResettingAtBoundry(true);
    walkAnimation.AddToProcessingList();
}

// A smashed peasant lies where it fell; it also counts as dealt with, so it can never get past.
void TROLLRUN::PEASANT::DestroyPeasant()
{
    smashed = true;
    escaped = true;
    if (active) {
        active = false;
        walkAnimation.RemoveFromProcessingList();
        position.RemoveFromProcessingList();
    }
}

void TROLLRUN::PEASANT::Draw(int x, int y, double angle)
{
    if (active) {
        SPRITE* frame = walkAnimation.GetValueFloor() <= 0 ? walkFrameA : walkFrameB;
        if (frame)
            frame->DisplayRotatedXY(x, y, angle);
    }
    if (smashed && smashedFrame)
        smashedFrame->DisplayRotatedXY(x, y, angle);
}

void TROLLRUN::PEASANT::Animate(bool on)
{
    if (on) {
        position.AddToProcessingList();
        walkAnimation.AddToProcessingList();
    } else {
        position.RemoveFromProcessingList();
        walkAnimation.RemoveFromProcessingList();
    }
}

int TROLLRUN::PEASANT::GetXLoc() { return position.GetValueFloor(); }
bool TROLLRUN::PEASANT::IsAlive() { return !smashed; }
bool TROLLRUN::PEASANT::GetEscaped() { return escaped; }
void TROLLRUN::PEASANT::SetEscaped() { escaped = true; }

void TROLLRUN::InitPeasants()
{
    for (int i = 0; i < 10; ++i) {
        peasants[i].LinkToSpriteArt(&peasantSprite1, &peasantSprite2, &peasantSprite3);
        SetPeasantLoc(i, rand() % 700 + 700, kWalkSpeed);
    }
}

void TROLLRUN::SetPeasantLoc(int i, int x, double speed) { peasants[i].SpawnPeasant(x, speed, true); }

// The view does not move during the run-in, so peasants are placed, tested and recycled against a
// view position of at least 0. Values only change at the flip, so all three steps see the same x.
void TROLLRUN::DrawAllPeasants()
{
    int v = scroll.GetValueFloor();
    if (v < 0)
        v = 0;
    for (int i = 0; i < 10; ++i) {
        PEASANT& p = peasants[i];
        const int x = p.GetXLoc();
        if (inPlay && !p.GetEscaped() && GotPastTroll(x, v)) {
            p.SetEscaped();
            banner.NewText(1);
            combo = 0;
            misses += 1;
            health = HealthAfterMiss(health);
        }
        p.Draw(x - v, CalculateYFromSineHill(x + kPeasantFootOffset) - kPeasantHeight,
               CalculateTangentAngleForX(x + kPeasantFootOffset));
        if (x + kRecycleMargin < v) {
            p.DestroyPeasant();
            SetPeasantLoc(i, rand() % 800 + v + 800, kWalkSpeed);
        }
    }
}
