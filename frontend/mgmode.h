// The minigame-only modes: 0 plays Kill Mario, 1 Stop the Disk, stage after stage until one is lost.
#pragma once

void MiniGameMode(int game);
