// The four logical buttons, sampled from the keyboard once per flip: each keeps its state at the
// previous and at the latest sample, so screens can ask for edges as well as levels.
#pragma once

extern bool ButtonAPrev, ButtonACur;
extern bool ButtonEscapePrev, ButtonEscapeCur;
extern bool ButtonUpPrev, ButtonUpCur;
extern bool ButtonDownPrev, ButtonDownCur;

// The keys the buttons read, in one table: the action button's six, Escape, Up's three and Down's
// three, in that order, which is also the order of the bits of a recorded key sample.
constexpr int kButtonKeys = 13;
extern const int buttonKeyCodes[kButtonKeys];

void InitInput();
void DestroyInput();
void UpdateInput();
void ResetInput();

bool ButtonADown();
bool ButtonAUp();
bool ButtonAPressed();
bool ButtonEscapeDown();
bool ButtonEscapeUp();
bool ButtonEscapePressed();
bool ButtonUpDown();
bool ButtonUpUp();
bool ButtonUpPressed();
bool ButtonDownDown();
bool ButtonDownUp();
bool ButtonDownPressed();
