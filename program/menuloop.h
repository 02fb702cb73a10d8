// The menu loop of the whole program, shared by the game's main and the headless replay tool, and the
// summary of what was played in it: the runs' counters, the modes' totals and the save at the end.
#pragma once
#include <string>
#include <vector>

class TROLLRUN;

struct RunSummary {
    int hits, misses, bads, score, miniGamesWon, miniGamesLost;
};
struct ModeSummary {
    int kind;    // 0 Kill Mario, 1 Stop the Disk
    int stages;  // stages played, the lost one included
};
struct MenuLoopSummary {
    std::vector<RunSummary> runs;
    std::vector<ModeSummary> modes;
};

// Loads the unlock flags from the save file at start-up and hands them to the recording session: a
// recording keeps them, a replay puts its own in their place and keeps the save file as it is.
void LoadSessionUnlocks(const char* saveFile);

// Shows the menu and plays each choice until QUIT or Escape, noting every run and mode in `summary`.
void RunMenuLoop(TROLLRUN& trollRun, MenuLoopSummary& summary);

// The summary as text: "flips N", a line per run and per mode in the order played, and the save file.
std::string FormatSummary(const MenuLoopSummary& summary, unsigned long long flips, const char* saveFile);
