/*
 * Runs the main menu until a line is chosen or Escape is pressed. The texts and their boxes are
 * worked out once, as they cannot change while the menu is up; each pass then reads the buttons,
 * moves the selection, redraws what changed and flips the screen. One index, 0 to 3, serves the
 * items, the unlock flags, the boxes, the colours and the result.
 */
#include "frontend/menu.h"

#include "core/drawnboxes.h"
#include "core/graphics.h"
#include "core/input.h"
#include "core/sprite.h"
#include "core/textstrip.h"

namespace {
struct MenuItem {
    const char* text;
    // Null for the two lines that are always unlocked, where it is not read.
    const char* lockedText;
    int y;
};
const MenuItem items[4] = {
    {"NEW GAME", nullptr, 260},
    {"MARIO ATTACK", "????? ??????", 300},
    {"SPIN ATTACK", "???? ??????", 340},
    {"QUIT", nullptr, 380},
};
}  // namespace

int DisplayMainMenu(int marioUnlocked, int spinUnlocked)
{
    SPRITE logo;
    logo.LoadImage("logo.bmp");
    // Without "carbon.ttf" the items are written in the built-in font, enlarged to about this height.
    GAMEFONT menuFont;
    menuFont.Load("carbon.ttf", 36);

    const bool unlocked[4] = {true, marioUnlocked != 0, spinUnlocked != 0, true};
    int selection = 0;
    bool chosen = false;
    const int logoX = 320 - logo.GetWidth() / 2;
    const BOX logoBox = logo.BoxAt(logoX, 120);
    const char* texts[4];
    BOX lineBoxes[4];
    for (int i = 0; i < 4; ++i) {
        texts[i] = unlocked[i] ? items[i].text : items[i].lockedText;
        lineBoxes[i] = LineBox(back_buffer, menuFont, TEXT_CENTRE, 320, items[i].y, -1, texts[i]);
    }
    // Each pass leaves the logo and every line whose colour stayed as the last pass drew them, and
    // clears and writes again only the lines whose colour changed.
    DRAWNBOXES drawn;
    // -1 matches neither of the two colours below, so the first pass writes all four lines.
    int shownColour[4] = {-1, -1, -1, -1};
    while (!ButtonEscapeDown() && !chosen) {
        if (ButtonDownDown()) {
            selection += 1;
            if (selection > 3)
                selection = 3;
            // Locked lines are stepped over. Testing 1 before 2 lets one press pass both: from 0
            // the selection goes 1, 2, 3.
            if (selection == 1 && !unlocked[1])
                selection += 1;
            if (selection == 2 && !unlocked[2])
                selection += 1;
        }
        if (ButtonUpDown()) {
            selection -= 1;
            if (selection < 0)
                selection = 0;
            // Upwards the tests run the other way round, 2 before 1, so that from 3 one press can
            // reach 0.
            if (selection == 2 && !unlocked[2])
                selection -= 1;
            if (selection == 1 && !unlocked[1])
                selection -= 1;
        }
        if (ButtonADown())
            chosen = true;

        int colours[4];
        BOX keep[5] = {logoBox};
        int keeping = 1;
        for (int i = 0; i < 4; ++i) {
            colours[i] = i == selection ? makecol(200, 200, 255) : makecol(120, 120, 120);
            if (colours[i] == shownColour[i])
                keep[keeping++] = lineBoxes[i];
        }
        drawn.ClearBackBuffer(logoBox, keep, keeping);
        if (!drawn.Kept(logoBox))
            logo.DisplayXY(logoX, 120);
        drawn.Add(logoBox);
        for (int i = 0; i < 4; ++i) {
            if (!drawn.Kept(lineBoxes[i]))
                WriteLine(back_buffer, menuFont, TEXT_CENTRE, 320, items[i].y, colours[i], -1, true, texts[i]);
            drawn.Add(lineBoxes[i]);
            shownColour[i] = colours[i];
        }
        FlipScreen();
    }

    logo.DestroyImage();
    menuFont.Release();
    // The press that closed the menu becomes the previous state, so the next screen does not take
    // it as new.
    UpdateInput();
    return chosen ? selection : 3;
}
