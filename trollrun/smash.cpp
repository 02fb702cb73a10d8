// Smashing: one attack press resolved, and the fading hit banner.
#include "trollrun/trollrun.h"

#include "core/graphics.h"

namespace {
// The attack window, in world pixels right of the view position: 240 < x - s <= 349.
const int kWindowAfter = 240;
const int kWindowLast = 349;
const int kMaxHealth = 300;
const int kBadPenalty = 20;
const int kFootOffset = 30;  // a peasant's feet, right of its image's left edge

struct BannerWord {
    const char* word;
    int r, g, b;
};
const BannerWord kWords[3] = {{"HIT", 220, 0, 50}, {"MISS", 50, 220, 50}, {"BAD", 50, 0, 220}};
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

TROLLRUN::HITMISSBADBANNER::HITMISSBADBANNER() : text(0) {}

// fade leaves the processing list by itself; the font is the run's to release through DestroyFont.
TROLLRUN::HITMISSBADBANNER::~HITMISSBADBANNER() {}

void TROLLRUN::HITMISSBADBANNER::LoadFont() { font.Load("carbon.ttf", 24); }

void TROLLRUN::HITMISSBADBANNER::DestroyFont() { font.Release(); }

// A new word replaces the current one at once, at full opacity, and fades out at 700 per second.
void TROLLRUN::HITMISSBADBANNER::NewText(int code)
{
    text = code;
    fade.SetUPS(-700);
    fade.SetValue(255);
    fade.SetMin(0);
    fade.SetMax(700);
    fade.EnableStoppingAtBoundry(true);
    fade.AddToProcessingList();
}

// The word rises as it fades: at full opacity its top is at y, at the end 25 pixels higher.
void TROLLRUN::HITMISSBADBANNER::DrawBannerCenter(int x, int y)
{
    const int f = fade.GetValueFloor();
    const int row = y + f / 10 - 25;
    if (f <= 0)
        return;
    TEXTSTRIP strip(24);
    strip.FillMask();
    if (text >= 0 && text <= 2) {
        const BannerWord& w = kWords[text];
        strip.Write(font, TEXT_CENTRE, x, 0, makecol(w.r, w.g, w.b), MaskColour(), false, "%s", w.word);
    }
    strip.CopyTranslucent(0, row, f);
}
