// A headless tour of the whole game, played in the working directory as main plays it: sound started
// with the song, the save read, then the menu loop with its choices handed to the run and the modes,
// and sound shut down again. Robots play: the run robot smashes peasants, the minigame robot plays the
// minigames (its reference images are read once from the pristine game folder, so a damaged folder
// only makes it play worse). What the tour presses is decided from the game's state and from what the
// frames show, never from a fixed schedule, so it still gets round when art or font is missing.
#pragma once
#include <functional>
#include <string>
#include <vector>

class SPRITE;
class TROLLRUN;

struct TourPlan {
    std::string pristineGameDir;  // where the minigame robot reads its reference images
    unsigned msPerFlip = 50;
    int spinScore = 0;    // play runs until one scores this much (the unlock), or 0 for any score
    int maxRuns = 4;      // runs started before the tour gives up on its goals
    int flipLimit = 60000;
    int wallSeconds = 120;  // a tour still going after this long is stuck in a call: the program ends
    std::string name;       // for the message then
    // A run image to look at while the run is played (its width goes into watchedWidth).
    std::function<SPRITE*(TROLLRUN&)> watch;
};

struct TourResult {
    std::vector<int> choices;     // the menu's answers, in order
    int runs = 0;
    bool sawKillMario = false;    // a run's checkpoint showed the minigame's title
    bool sawStopTheDisk = false;
    int bestScore = 0;
    bool marioAtStart = false;    // the unlocks as read from the save before the first menu
    bool spinAtStart = false;
    std::vector<int> modeStages;  // what each visit to a mode returned
    std::vector<int> modeTotals;  // the total its results screen showed
    bool songLoaded = false;      // motivati.xm gave a song
    int watchedWidth = -1;        // the widest the watched image was during a run, -1 if never seen
    int flips = 0;
};

// Plays the tour from the current working directory. Throws FrameLimitExceeded when a screen does not
// end within the plan's flips; a tour blocked inside a call (a read that never returns) ends the
// program with a message once the plan's wall-clock seconds are up. Leaves nothing registered on
// AllVectors and sound closed.
TourResult PlayTour(const TourPlan& plan);
