// A robot player for the troll run, for headless tests that play whole runs. Installed into a frame
// script, it looks each flip at the run as the next pass of the run's loop will find it (every value
// stepped by this flip's clock advance) and presses the action key when its aim says so: at a living
// peasant in the attack window, or at nothing at all. It releases the key on the following flip, so
// each press is one new press, and it acts only while the run is being played (in play, world moving).
#pragma once
#include <allegro.h>

#include <functional>

#include "tests/harness/harness.h"
#include "trollrun/trollrun.h"

class RunRobot {
public:
    enum class Aim {
        Peasants,  // press only when a living peasant will be in the window: every press smashes
        Nothing,   // press only when none will be: every press is a "BAD"
    };

    explicit RunRobot(TROLLRUN& run, Aim aim = Aim::Peasants, int actionKey = KEY_SPACE);

    // Hooks the robot into a script: script.Each(robot.Player()). The robot must outlive the script's use.
    std::function<void(int)> Player();
    // What the player does in one flip; for scripts that want to wrap it.
    void OnFlip(int flip);

    void Enable(bool on) { enabled = on; }  // a disabled robot still lets go of its key
    int Presses() const { return presses; }

    // The run's own frame loop is being played: in play, and the world not frozen for a minigame.
    static bool Playing(const TROLLRUN& run);
    // Whether a living peasant will be in the attack window when the next pass resolves a press.
    static bool PeasantInWindowNextPass(const TROLLRUN& run);

private:
    TROLLRUN& run;
    Aim aim;
    int actionKey;
    bool enabled = true;
    bool holding = false;
    int presses = 0;
};
