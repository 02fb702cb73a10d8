// Smashing: one attack press resolved.
#include "trollrun/trollrun.h"

#include "core/graphics.h"

namespace {
// The attack window, in world pixels right of the view position: 240 < x - s <= 349.
const int kWindowAfter = 240;
const int kWindowLast = 349;
const int kMaxHealth = 300;
const int kBadPenalty = 20;
const int kFootOffset = 30;  // a peasant's feet, right of its image's left edge
}  // namespace

// Smashes every living peasant in the window, each one its own combo step; a press that smashes
// nothing is a "BAD". s is the scroll itself, negative during the run-in, not clamped as for drawing.
void TROLLRUN::CollisionDetectPeasants()
{
    const int s = scroll.GetValueFloor();
    bool smashedAny = false;
    for (int i = 0; i < 10; ++i) {
        PEASANT& p = peasants[i];
        const int x = p.GetXLoc();
        if (!p.IsAlive() || x - s <= kWindowAfter || x - s > kWindowLast)
            continue;
        smashedAny = true;
        comboFade.SetValue(255);
        combo += 1;
        hits += 1;
        health += 1;
        health += combo / 25;
        if (health > kMaxHealth)
            health = kMaxHealth;
        score += 2 * combo + 50;
        banner.NewText(0);
        smushSound.PlaySound();
        exploders.AddExploder(x, CalculateYFromSineHill(x + kFootOffset));
        p.DestroyPeasant();
    }
    if (!smashedAny) {
        combo = 0;
        health -= kBadPenalty;
        if (health < 0)
            health = 0;
        bads += 1;
        banner.NewText(2);
    }
}
