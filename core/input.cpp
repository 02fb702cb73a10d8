#include "core/input.h"

#include <allegro.h>

#include "core/keys.h"
#include "core/replay.h"

bool ButtonAPrev = false, ButtonACur = false;
bool ButtonEscapePrev = false, ButtonEscapeCur = false;
bool ButtonUpPrev = false, ButtonUpCur = false;
bool ButtonDownPrev = false, ButtonDownCur = false;

namespace {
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
    Sample(ButtonAPrev, ButtonACur, kActionKeys);
    Sample(ButtonEscapePrev, ButtonEscapeCur, kEscapeKeys);
    Sample(ButtonUpPrev, ButtonUpCur, kUpKeys);
    Sample(ButtonDownPrev, ButtonDownCur, kDownKeys);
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
