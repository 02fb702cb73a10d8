#include "core/input.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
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

// The X keyboard driver learns of a key only from its events, so a key already down when the game's
// window appeared is never seen until it is pressed again. The X server's own keymap knows it.
struct HeldKey {
    int code;
    KeySym sym;
};
const HeldKey heldKeys[] = {
    {KEY_SPACE, XK_space},     {KEY_ENTER, XK_Return},       {KEY_LSHIFT, XK_Shift_L},
    {KEY_RSHIFT, XK_Shift_R},  {KEY_LCONTROL, XK_Control_L}, {KEY_RCONTROL, XK_Control_R},
    {KEY_ESC, XK_Escape},      {KEY_UP, XK_Up},              {KEY_W, XK_w},
    {KEY_8_PAD, XK_KP_8},      {KEY_8_PAD, XK_KP_Up},        {KEY_DOWN, XK_Down},
    {KEY_S, XK_s},             {KEY_2_PAD, XK_KP_2},         {KEY_2_PAD, XK_KP_Down},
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
    for (const HeldKey& k : heldKeys) {
        const KeyCode code = XKeysymToKeycode(display, k.sym);
        if (code != 0 && (keymap[code / 8] >> (code % 8)) & 1)
            key[k.code] = 1;
    }
    XCloseDisplay(display);
}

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
