// The fading "HIT", "MISS" or "BAD" over the troll: a smash and a bad press set it, and so does a
// peasant that gets past; the scene draws it.
#include "trollrun/trollrun.h"

namespace {
struct BannerWord {
    const char* word;
    int r, g, b;
};
const BannerWord kWords[3] = {{"HIT", 220, 0, 50}, {"MISS", 50, 220, 50}, {"BAD", 50, 0, 220}};
}  // namespace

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
