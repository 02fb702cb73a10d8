// The two unlock flags and their save file: three bytes, "0"/"1", a blank, "0"/"1".
#pragma once

extern bool UnlockedMario;
extern bool UnlockedSpin;

void LoadUnlocks(const char* filename);
void WriteUnlocks(const char* filename);
void ChangeUnlock(bool mario, bool spin);
bool GetMarioUnlocked();
bool GetSpinUnlocked();
