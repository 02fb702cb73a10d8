// The status display: checkpoint flags, combo counter, health bar and score.
#include "trollrun/trollrun.h"

#include "trollrun/rules.h"

namespace {
const int kFlagReach = 700;    // flags are drawn up to this far right of the screen's left edge
const int kCrestX = 640;       // a crest of the hill, whose height every flag stands at
const int kLastRedSegment = 20;
const int kLastSegment = 29;
}  // namespace

// s is the scroll itself, not clamped: during the run-in every flag lies beyond the reach.
void TROLLRUN::DisplayMiniGameFlags()
{
    const int s = scroll.GetValueFloor();
    const int y = CalculateYFromSineHill(kCrestX) - miniGameFlagSprite.GetHeight() + 1;
    for (int f = kFirstFlagX; f < s + kFlagReach; f += kCheckpointSpacing)
        miniGameFlagSprite.DisplayMaskedXY(f - s - 60, y);
}

// Shown from the second smash of a combo on, at full strength on each smash and fading out after it.
void TROLLRUN::DrawComboText()
{
    const int f = comboFade.GetValueFloor();
    if (combo <= 1 || f <= 0)
        return;
    const bool big = combo > 99;
    TEXTSTRIP strip(big ? 36 : 24);
    strip.FillMask();
    strip.Write(big ? bigFont : comboFont, TEXT_CENTRE, 320, 0, makecol(240, 70, 70), MaskColour(), false,
                "COMBO: %d", combo);
    strip.CopyTranslucent(0, big ? 180 : 186, f);
}

// One segment per started 10 points of health, red up to 210 and green above, at most 30; the
// percentage is health / 3, truncated toward zero, negative after a lost minigame.
void TROLLRUN::DrawHealthBar()
{
    barSprite.DisplayXY(420, 440);
    for (int k = 0; k <= kLastSegment && 10 * k < health; ++k) {
        SPRITE& segment = k <= kLastRedSegment ? barRedSprite : barGreenSprite;
        segment.DisplayXY(426 + 5 * k, 445);
    }
    TEXTSTRIP strip(24);
    strip.FillMask();
    strip.Write(hudFont, TEXT_LEFT, 585, 0, makecol(0, 100, 0), MaskColour(), false, "%d%%", HealthPercent(health));
    strip.CopyMasked(0, 442);
}

void TROLLRUN::DisplayScore()
{
    TEXTSTRIP strip(24);
    strip.FillMask();
    strip.Write(hudFont, TEXT_LEFT, 10, 0, makecol(0, 0, 0), MaskColour(), false, "SCORE: %d", score);
    strip.CopyMasked(0, 10);
}
