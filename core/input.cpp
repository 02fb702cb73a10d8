#include "core/input.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <allegro.h>

#include "core/keys.h"
#include "core/replay.h"

bool ButtonAPrev = false, ButtonACur = false;
bool ButtonEscapePrev = false, ButtonEscapeCur = false;
bool ButtonUpPrev = false, ButtonUpCur = false;
bool ButtonDownPrev = false, ButtonDownCur = false;

namespace {
// The X keyboard driver learns of a key only from its events, so a key already down when the game's
// window appeared is never seen until it is pressed again. The X server's own keymap knows it. Each
// key of the buttons' table with the X keys that stand for it (the keypad's with and without NumLock).
const KeySym heldKeySyms[kButtonKeys][2] = {
    {XK_space, NoSymbol},     {XK_Return, NoSymbol},    {XK_Shift_L, NoSymbol}, {XK_Shift_R, NoSymbol},
    {XK_Control_L, NoSymbol}, {XK_Control_R, NoSymbol}, {XK_Escape, NoSymbol},  {XK_Up, NoSymbol},
    {XK_w, NoSymbol},         {XK_KP_8, XK_KP_Up},      {XK_Down, NoSymbol},    {XK_s, NoSymbol},
    {XK_KP_2, XK_KP_Down},
};

void SeedHeldKeys()
{
    if (!system_driver || system_driver->id != SYSTEM_XWINDOWS)
        return;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    char keymap[32];
    XQueryKeymap(display, keymap);
    for (int i = 0; i < kButtonKeys; ++i)
        for (KeySym sym : heldKeySyms[i]) {
            const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
            if (code != 0 && (keymap[code / 8] >> (code % 8)) & 1)
                key[buttonKeyCodes[i]] = 1;
        }
    XCloseDisplay(display);
}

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
    SeedHeldKeys();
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
