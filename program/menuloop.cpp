/*
 * Takes a session from the loaded unlock flags through the menu to a text report. The flags pass
 * through the replay session before the menu reads them, so LoadSessionUnlocks has to run before
 * RunMenuLoop. The loop appends a record per run or mode, and FormatSummary turns those records
 * and the save file's bytes into lines.
 */
#include "program/menuloop.h"

#include <cstdint>
#include <cstdio>

#include "core/replay.h"
#include "frontend/menu.h"
#include "frontend/mgmode.h"
#include "frontend/unlocks.h"
#include "minigames/killmario.h"
#include "minigames/stopdisk.h"
#include "platform/fileio/datafile.h"
#include "trollrun/trollrun.h"

void LoadSessionUnlocks(const char* saveFile)
{
    LoadUnlocks(saveFile);
    // Mario is bit 0 and Spin bit 1, so Spin alone gives 2; the returned byte is unpacked the same
    // way.
    const uint8_t flags = SessionUnlocks((GetMarioUnlocked() ? 1 : 0) | (GetSpinUnlocked() ? 2 : 0));
    ChangeUnlock(flags & 1, flags & 2);
    KeepSavedUnlocks(Replaying());
}

void RunMenuLoop(TROLLRUN& trollRun, MenuLoopSummary& summary)
{
    int choice;
    do {
        // Read again on each pass, so an unlock changed during play reaches the next menu.
        choice = DisplayMainMenu(GetMarioUnlocked() ? 1 : 0, GetSpinUnlocked() ? 1 : 0);
        if (choice == 0) {
            trollRun.DoTrollRun();
            // Copied now because the next run reuses the same object.
            summary.runs.push_back({trollRun.hits, trollRun.misses, trollRun.bads, trollRun.score,
                                    trollRun.miniGamesWon, trollRun.miniGamesLost});
        } else if (choice == 1 || choice == 2) {
            KILLMARIO killMario;
            STOPDISK stopDisk;
            summary.modes.push_back({choice - 1, MiniGameMode(choice - 1, killMario, stopDisk)});
        }
    } while (choice <= 2);
}

std::string FormatSummary(const MenuLoopSummary& summary, unsigned long long flips, const char* saveFile)
{
    std::string out = "flips " + std::to_string(flips) + "\n";
    char line[160];
    int n = 0;
    for (const RunSummary& r : summary.runs) {
        // Fits in 160 bytes: 54 fixed characters plus seven 32-bit ints of at most 11 characters
        // make 131.
        std::snprintf(line, sizeof line, "run %d: hits %d misses %d bads %d score %d minigames won %d lost %d\n",
                      ++n, r.hits, r.misses, r.bads, r.score, r.miniGamesWon, r.miniGamesLost);
        out += line;
    }
    for (const ModeSummary& m : summary.modes) {
        std::snprintf(line, sizeof line, "mode %s: stages %d\n", m.kind == 0 ? "MARIO ATTACK" : "SPIN ATTACK",
                      m.stages);
        out += line;
    }
    std::vector<unsigned char> save;
    if (ReadDataFile(saveFile, 64, save))
        out += "save.dat \"" + std::string(save.begin(), save.end()) + "\"\n";
    else
        out += "save.dat none\n";
    return out;
}
