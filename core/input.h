// The four logical buttons, sampled from the keyboard once per flip: each keeps its state at the
// previous and at the latest sample, so screens can ask for edges as well as levels.
#pragma once

extern bool ButtonAPrev, ButtonACur;
extern bool ButtonEscapePrev, ButtonEscapeCur;
extern bool ButtonUpPrev, ButtonUpCur;
extern bool ButtonDownPrev, ButtonDownCur;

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
