// Smashing: one attack press resolved.
#include "trollrun/trollrun.h"

#include "trollrun/rules.h"

// Smashes every living peasant in the window, each one its own combo step; a press that smashes
// nothing is a "BAD". s is the scroll itself, negative during the run-in, not clamped as for drawing.
void TROLLRUN::CollisionDetectPeasants()
{
    const int s = scroll.GetValueFloor();
    bool smashedAny = false;
    for (int i = 0; i < 10; ++i) {
        PEASANT& p = peasants[i];
        const int x = p.GetXLoc();
        if (!p.IsAlive() || !InAttackWindow(x, s))
            continue;
        smashedAny = true;
        comboFade.SetValue(255);
        combo += 1;
        hits += 1;
        health = HealthAfterSmash(health, combo);
        score += SmashScore(combo);
        banner.NewText(0);
        smushSound.PlaySound();
        exploders.AddExploder(x, CalculateYFromSineHill(x + kPeasantFootOffset));
        p.DestroyPeasant();
    }
    if (!smashedAny) {
        combo = 0;
        health = HealthAfterBad(health);
        bads += 1;
        banner.NewText(2);
    }
}
