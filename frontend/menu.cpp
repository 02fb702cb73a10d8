#include "frontend/menu.h"

#include "core/drawnboxes.h"
#include "core/graphics.h"
#include "core/input.h"
#include "core/sprite.h"
#include "core/textstrip.h"

namespace {
struct MenuItem {
    const char* text;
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
    DRAWNBOXES drawn;  // each pass clears the lines the last one wrote; the logo it redraws opaque
    while (!ButtonEscapeDown() && !chosen) {
        drawn.ClearBackBuffer(logoBox);
        logo.DisplayXY(logoX, 120);
        drawn.Add(logoBox);

        if (ButtonDownDown()) {
            selection += 1;
            if (selection > 3)
                selection = 3;
            if (selection == 1 && !unlocked[1])
                selection += 1;
            if (selection == 2 && !unlocked[2])
                selection += 1;
        }
        if (ButtonUpDown()) {
            selection -= 1;
            if (selection < 0)
                selection = 0;
            if (selection == 2 && !unlocked[2])
                selection -= 1;
            if (selection == 1 && !unlocked[1])
                selection -= 1;
        }
        if (ButtonADown())
            chosen = true;

        for (int i = 0; i < 4; ++i) {
            const char* text = unlocked[i] ? items[i].text : items[i].lockedText;
            const int colour = i == selection ? makecol(200, 200, 255) : makecol(120, 120, 120);
            WriteLine(back_buffer, menuFont, TEXT_CENTRE, 320, items[i].y, colour, -1, true, text);
            drawn.Add(LineBox(back_buffer, menuFont, TEXT_CENTRE, 320, items[i].y, -1, text));
        }
        FlipScreen();
    }

    logo.DestroyImage();
    menuFont.Release();
    UpdateInput();
    return chosen ? selection : 3;
}
