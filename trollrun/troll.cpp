// The troll: its four frames, the shared animation cycle and the attack pose.
#include "trollrun/trollrun.h"

TROLLRUN::TROLL::TROLL() : attacking(false) {}
TROLLRUN::TROLL::~TROLL() {}
void TROLLRUN::TROLL::LoadArt() {}
void TROLLRUN::TROLL::SetAttack() { attacking = true; }
void TROLLRUN::TROLL::SetUnattack() { attacking = false; }
void TROLLRUN::TROLL::Animate(bool) {}
void TROLLRUN::TROLL::Display(int, int, double) {}
