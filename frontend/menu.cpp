#include "frontend/menu.h"

#include "core/graphics.h"
#include "core/input.h"

// A bare menu until the real one lands: a black screen that returns QUIT on Escape.
int DisplayMainMenu(int, int)
{
    while (!ButtonEscapeDown()) {
        ClearScreen(0, 0, 0);
        FlipScreen();
    }
    UpdateInput();
    return 3;
}
