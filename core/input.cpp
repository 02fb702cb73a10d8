#include "core/input.h"

#include <allegro.h>

#include "core/replay.h"

bool ButtonAPrev = false, ButtonACur = false;
bool ButtonEscapePrev = false, ButtonEscapeCur = false;
bool ButtonUpPrev = false, ButtonUpCur = false;
bool ButtonDownPrev = false, ButtonDownCur = false;

// Keypad Enter and Alt are deliberately not action keys.
const int buttonKeyCodes[kButtonKeys] = {KEY_SPACE, KEY_ENTER, KEY_LSHIFT, KEY_RSHIFT, KEY_LCONTROL,
                                         KEY_RCONTROL, KEY_ESC, KEY_UP, KEY_W, KEY_8_PAD,
                                         KEY_DOWN, KEY_S, KEY_2_PAD};

namespace {
// Each button's keys: a run of the table.
struct KeyRun {
    int first, count;
};
constexpr KeyRun actionKeys{0, 6}, escapeKeys{6, 1}, upKeys{7, 3}, downKeys{10, 3};

bool AnyDown(KeyRun keys)
{
    for (int i = keys.first; i < keys.first + keys.count; ++i)
        if (key[buttonKeyCodes[i]])
            return true;
    return false;
}

void Sample(bool& prev, bool& cur, KeyRun keys)
{
    prev = cur;
    cur = AnyDown(keys);
}
}  // namespace

void InitInput()
{
    install_keyboard();
    ButtonACur = ButtonEscapeCur = ButtonUpCur = ButtonDownCur = false;
    UpdateInput();
}

void DestroyInput()
{
    remove_keyboard();
}

void UpdateInput()
{
    poll_keyboard();
    SessionKeys();  // recorded, or replaced by a replay's keys
    Sample(ButtonAPrev, ButtonACur, actionKeys);
    Sample(ButtonEscapePrev, ButtonEscapeCur, escapeKeys);
    Sample(ButtonUpPrev, ButtonUpCur, upKeys);
    Sample(ButtonDownPrev, ButtonDownCur, downKeys);
}

void ResetInput()
{
    ButtonAPrev = ButtonACur = false;
    ButtonEscapePrev = ButtonEscapeCur = false;
    ButtonUpPrev = ButtonUpCur = false;
    ButtonDownPrev = ButtonDownCur = false;
}

bool ButtonADown() { return ButtonACur && !ButtonAPrev; }
bool ButtonAUp() { return !ButtonACur && ButtonAPrev; }
bool ButtonAPressed() { return ButtonACur; }
bool ButtonEscapeDown() { return ButtonEscapeCur && !ButtonEscapePrev; }
bool ButtonEscapeUp() { return !ButtonEscapeCur && ButtonEscapePrev; }
bool ButtonEscapePressed() { return ButtonEscapeCur; }
bool ButtonUpDown() { return ButtonUpCur && !ButtonUpPrev; }
bool ButtonUpUp() { return !ButtonUpCur && ButtonUpPrev; }
bool ButtonUpPressed() { return ButtonUpCur; }
bool ButtonDownDown() { return ButtonDownCur && !ButtonDownPrev; }
bool ButtonDownUp() { return !ButtonDownCur && ButtonDownPrev; }
bool ButtonDownPressed() { return ButtonDownCur; }
