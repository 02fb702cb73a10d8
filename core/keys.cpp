#include "core/keys.h"

#include <allegro.h>

// Keypad Enter and Alt are deliberately not action keys.
const int buttonKeyCodes[kButtonKeys] = {KEY_SPACE, KEY_ENTER, KEY_LSHIFT, KEY_RSHIFT, KEY_LCONTROL,
                                         KEY_RCONTROL, KEY_ESC, KEY_UP, KEY_W, KEY_8_PAD,
                                         KEY_DOWN, KEY_S, KEY_2_PAD};
