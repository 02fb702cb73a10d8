// The minigame-only modes: 0 plays Kill Mario, 1 Stop the Disk, stage after stage at rising levels
// until one is lost, then the number of stages played.
#pragma once

class KILLMARIO;
class STOPDISK;

void MiniGameMode(int kind);
// The same stages played on two games that live for the whole visit, constructed by the caller;
// returns the number of stages played, the lost one included.
int MiniGameMode(int kind, KILLMARIO& killMario, STOPDISK& stopDisk);
// "STAGE %d" for about one second; reads no button.
void DisplayStage(int stage);
// "TOTAL STAGES: %d" until a new press of the action button or Escape.
void DisplayResults(int stages);
