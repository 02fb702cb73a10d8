// The minigame-only modes: 0 plays Kill Mario, 1 Stop the Disk, stage after stage at rising levels
// until one is lost, then the number of stages played.
#pragma once

void MiniGameMode(int kind);
// "STAGE %d" for about one second; reads no button.
void DisplayStage(int stage);
// "TOTAL STAGES: %d" until a new press of the action button or Escape.
void DisplayResults(int stages);
