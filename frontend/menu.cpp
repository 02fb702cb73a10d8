#include "frontend/menu.h"

#include "core/graphics.h"
#include "core/input.h"
#include "core/sprite.h"
#include "platform/text/ttftext.h"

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

// Without "carbon.ttf" the items are written in Allegro's built-in 8x8 font, enlarged three times so
// the menu stays readable and usable.
void DrawFallbackItem(const char* text, int y, int colour)
{
    const int w = text_length(font, text), h = text_height(font), scale = 3;
    BITMAP* strip = create_bitmap(w, h);
    if (!strip)
        return;
    clear_to_color(strip, bitmap_mask_color(strip));
    textout_ex(strip, font, text, 0, 0, colour, -1);
    masked_stretch_blit(strip, back_buffer, 0, 0, w, h, 320 - w * scale / 2, y, w * scale, h * scale);
    destroy_bitmap(strip);
}
}  // namespace

int DisplayMainMenu(int marioUnlocked, int spinUnlocked)
{
    SPRITE logo;
    logo.LoadImage("logo.bmp");
    ALFONT_FONT* menuFont = alfont_load_font("carbon.ttf");
    if (menuFont)
        alfont_set_font_size(menuFont, 36);

    const bool unlocked[4] = {true, marioUnlocked != 0, spinUnlocked != 0, true};
    int selection = 0;
    bool chosen = false;
    while (!ButtonEscapeDown() && !chosen) {
        ClearScreen(0, 0, 0);
        logo.DisplayXY(320 - logo.GetWidth() / 2, 120);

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
            if (menuFont)
                alfont_textout_centre_aa(back_buffer, menuFont, text, 320, items[i].y, colour);
            else
                DrawFallbackItem(text, items[i].y, colour);
        }
        FlipScreen();
    }

    logo.DestroyImage();
    if (menuFont)
        alfont_destroy_font(menuFont);
    UpdateInput();
    return chosen ? selection : 3;
}
