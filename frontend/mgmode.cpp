#include "frontend/mgmode.h"

#include "core/drawnboxes.h"
#include "core/graphics.h"
#include "core/input.h"
#include "core/textstrip.h"
#include "core/vector.h"
#include "minigames/killmario.h"
#include "minigames/levels.h"
#include "minigames/stopdisk.h"

namespace {
// One white line centred on y 240, drawn into a black strip and copied opaque. The strip is all the
// screen draws on black, always at the same place, so after the first pass nothing needs clearing.
void DrawCentredLine(DRAWNBOXES& drawn, TEXTSTRIP& strip, const GAMEFONT& font, const char* format, int value)
{
    const BOX stripBox = strip.Bitmap() ? BOX{0, 222, 640, 258} : BOX{};
    drawn.ClearBackBuffer(stripBox);
    strip.FillBlack();
    strip.Write(font, TEXT_CENTRE, 320, 0, makecol(255, 255, 255), makecol(0, 0, 0), true, format,
                value);
    if (strip.Bitmap())
        blit(strip.Bitmap(), back_buffer, 0, 0, 0, 222, 640, 36);
    drawn.Add(stripBox);
}
}  // namespace

void MiniGameMode(int kind)
{
    KILLMARIO killMario;
    STOPDISK stopDisk;
    MiniGameMode(kind, killMario, stopDisk);
}

int MiniGameMode(int kind, KILLMARIO& killMario, STOPDISK& stopDisk)
{
    int level = 1;
    int stage = 1;
    bool won = true;
    while (won) {
        DisplayStage(stage);
        if (kind == 0) {
            killMario.LoadArt();
            won = killMario.PlayGame(level);
            killMario.ReleaseArt();
        } else {
            stopDisk.LoadArt();
            won = stopDisk.PlayGame(level);
            stopDisk.ReleaseArt();
        }
        if (won)
            ++stage;
        level = NextModeLevel(level);
    }
    DisplayResults(stage);
    // The press that closed the results is then the previous state, so the menu does not act on it.
    UpdateInput();
    return stage;
}

void DisplayStage(int stage)
{
    VECTOR countdown;
    countdown.SetValue(2.0);
    countdown.SetUPS(-1.0);
    countdown.AddToProcessingList();
    TEXTSTRIP strip(36);
    GAMEFONT font;
    font.Load("carbon.ttf", 36);
    DRAWNBOXES drawn;
    while (countdown.GetValueFloor() > 0) {
        DrawCentredLine(drawn, strip, font, "STAGE %d", stage);
        FlipScreen();
    }
    countdown.RemoveFromProcessingList();
}

void DisplayResults(int stages)
{
    TEXTSTRIP strip(36);
    GAMEFONT font;
    font.Load("carbon.ttf", 36);
    // A button still held from the last game counts as held, not as a new press.
    UpdateInput();
    DRAWNBOXES drawn;
    while (!ButtonADown() && !ButtonEscapeDown()) {
        DrawCentredLine(drawn, strip, font, "TOTAL STAGES: %d", stages);
        FlipScreen();
    }
}
