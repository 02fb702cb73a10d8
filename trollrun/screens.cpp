// The run's own screens: the intro before the run, the game-over fade over the run's last scene and
// the results with the unlock notices. All their text is bigFont, one line at a time through a strip.
#include <memory>

#include "core/graphics.h"
#include "core/input.h"
#include "frontend/unlocks.h"
#include "platform/draw/blit.h"
#include "trollrun/rules.h"
#include "trollrun/trollrun.h"

namespace {
struct IntroLine {
    int y;
    const char* text;
};
const IntroLine introLines[] = {
    {10, "THIS IS PEBBLEKNOT!"},
    {120, "SMASH AS MANY PEASANTS AS YOU CAN!"},
    {160, "USE SPACEBAR, CTRL, SHIFT, OR ENTER."},
    {200, "DON'T MISS AND DON'T LET ANY PEASANTS PASS YOU!"},
    {240, "YOU WILL ALSO RUN INTO MINIGAMES!"},
    {420, "HOW FAR WILL YOU GET?"},
};
}  // namespace

// Six white lines on black until a new press of the action button; Escape does nothing here.
void TROLLRUN::DisplayIntro()
{
    TEXTSTRIP strip(36);
    const int white = makecol(255, 255, 255), black = makecol(0, 0, 0);
    while (!ButtonADown()) {
        ClearScreen(0, 0, 0);
        for (const IntroLine& line : introLines) {
            strip.FillBlack();
            strip.Write(bigFont, TEXT_CENTRE, 320, 0, white, black, false, "%s", line.text);
            strip.CopyTranslucent(0, line.y, 255);
        }
        FlipScreen();
    }
}

// The run's scene under a black overlay whose opacity follows the fade, 0 up to 254 at most, with
// "GAME OVER!" at full strength on top. About two seconds; nothing cuts it short. The overlay is
// blended on the way to the screen (FlipScreenDarkened), the same pixels as a black screen-sized
// bitmap drawn translucent over the scene, with the strip then copied over both.
void TROLLRUN::DisplayGameOver()
{
    VECTOR fadeToBlack;
    fadeToBlack.SetValue(0.0);
    fadeToBlack.SetUPS(128.0);
    fadeToBlack.AddToProcessingList();

    TEXTSTRIP strip(36);
    strip.FillMask();
    strip.Write(bigFont, TEXT_CENTRE, 320, 0, makecol(255, 0, 0), MaskColour(), false, "GAME OVER!");
    // Only the columns the words went into are copied each frame: the rest is the mask colour.
    int from, to;
    strip.WrittenColumns(&from, &to);
    // Held so that a screen left by a throw through the flip frees it too.
    const std::unique_ptr<BITMAP, void (*)(BITMAP*)> words(
        strip.Bitmap() && from < to ? create_sub_bitmap(strip.Bitmap(), from, 0, to - from, 36) : nullptr, destroy_bitmap);

    while (fadeToBlack.GetValueFloor() <= 254) {
        DrawScene();
        FlipScreenDarkened(fadeToBlack.GetValueFloor(), words.get(), from, 222);
    }
    fadeToBlack.RemoveFromProcessingList();
}

// The counters and the score, and a notice for each mode this run earns for the first time (the
// flags still hold what they held before the run). Closes on a new press of action or Escape.
void TROLLRUN::DisplayResults()
{
    TEXTSTRIP strip(36);
    const int white = makecol(255, 255, 255), black = makecol(0, 0, 0), notice = makecol(190, 0, 0);
    while (!ButtonADown() && !ButtonEscapeDown()) {
        ClearScreen(0, 0, 0);
        auto line = [&](int y, int colour, const char* format, int value) {
            strip.FillBlack();
            strip.Write(bigFont, TEXT_CENTRE, 320, 0, colour, black, true, format, value);
            strip.CopyTranslucent(0, y, 255);
        };
        line(10, white, "RESULTS", 0);
        line(160, white, "HITS: %d", hits);
        line(200, white, "MISSES: %d", misses);
        line(240, white, "BADS: %d", bads);
        line(280, white, "SCORE: %d", score);
        if (ScoreEarnsMode(score, marioUnlockScore) && !GetMarioUnlocked())
            line(400, notice, "MARIO ATTACK UNLOCKED!", 0);
        if (ScoreEarnsMode(score, spinUnlockScore) && !GetSpinUnlocked())
            line(440, notice, "SPIN ATTACK UNLOCKED!", 0);
        FlipScreen();
    }
    UpdateInput();
}
