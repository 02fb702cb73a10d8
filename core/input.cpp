#include "core/input.h"

#include <allegro.h>

#include "core/replay.h"

bool ButtonAPrev = false, ButtonACur = false;
bool ButtonEscapePrev = false, ButtonEscapeCur = false;
bool ButtonUpPrev = false, ButtonUpCur = false;
bool ButtonDownPrev = false, ButtonDownCur = false;

namespace {
// Keypad Enter and Alt are deliberately not action keys.
const int actionKeys[] = {KEY_SPACE, KEY_ENTER, KEY_LSHIFT, KEY_RSHIFT, KEY_LCONTROL, KEY_RCONTROL};
const int escapeKeys[] = {KEY_ESC};
const int upKeys[] = {KEY_UP, KEY_W, KEY_8_PAD};
const int downKeys[] = {KEY_DOWN, KEY_S, KEY_2_PAD};

template <size_t N>
bool AnyDown(const int (&codes)[N])
{
    for (int code : codes)
        if (key[code])
            return true;
    return false;
}

template <size_t N>
void Sample(bool& prev, bool& cur, const int (&codes)[N])
{
    prev = cur;
    cur = AnyDown(codes);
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
