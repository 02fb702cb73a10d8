// The two unlock flags and their save file: three bytes, "0"/"1", a blank, "0"/"1".
#pragma once

extern bool UnlockedMario;
extern bool UnlockedSpin;

void LoadUnlocks(const char* filename);
void WriteUnlocks(const char* filename);
void ChangeUnlock(bool mario, bool spin);
bool GetMarioUnlocked();
bool GetSpinUnlocked();

// A replayed game runs on the unlock flags of its recording, not on those of the save it finds: with
// this on, WriteUnlocks keeps every mode the file already holds unlocked, so replaying a recording in
// a player's folder never takes an unlock away.
void KeepSavedUnlocks(bool keep);
