// A robot player for the two minigames, for tests that play whole runs or minigame modes. It goes by
// what a player has: the frame just shown (`screen` when FlipScreen's frame hook runs) and the clock.
// It never looks inside a game object, so it plays a minigame that a troll run keeps in a local.
//
// Call OnFlip() once per flip from a FrameScript::Each callback. On a play frame of a minigame it
// presses or releases its action key for that flip's button sampling; on any other frame it lets go
// of the key and forgets the game, so the next splash starts it afresh.
//
// Kill Mario: it reads the platform's height and measures its speed, and launches when the platform
// will bring Mario to the fireball's height as the fireball arrives (the fireball is 350 pixels a
// second faster than the platform at every level); after a miss it waits for the fireball to pass.
// Stop the Disk: it reads the disk's angle from the needle, measures the turning speed, and presses
// once when the next pass will find the disk inside the winning window.
// Told to lose, it plays the same way but aims away: Mario high above the fireball's path, the disk
// half a turn off.
#pragma once
#include <allegro.h>

class MinigameRobot {
public:
    enum Goal { WIN, LOSE };
    enum Screen { OTHER, KILL_MARIO, STOP_THE_DISK };

    // The reference images (lava, platform, Mario, fire icon, arrow) are read from the working
    // directory, the game's folder, the first time they are needed.
    explicit MinigameRobot(Goal goal = WIN, int actionKey = KEY_SPACE);
    ~MinigameRobot();
    MinigameRobot(const MinigameRobot&) = delete;
    MinigameRobot& operator=(const MinigameRobot&) = delete;

    void SetGoal(Goal g) { goal = g; }
    void OnFlip();

    Screen Seen() const { return seen; }  // what the latest frame showed
    int Presses() const { return presses; }
    int GamesSeen() const { return games; }

    // What the robot reads from a frame, public for its own tests. The disk's drawn angle in units
    // of 1/256 turn, clockwise, in [0, 256), or -1 when no needle is found.
    double ReadDiskAngle(BITMAP* frame);
    // The platform's top edge, or -1 when it is not found.
    int ReadPlatformY(BITMAP* frame);

private:
    struct Art;

    bool LoadArt();
    Screen Classify(BITMAP* frame);
    void ForgetGame();
    void Press();
    bool PlayKillMario(BITMAP* frame, double stateTime, double nextTime);
    bool PlayStopTheDisk(BITMAP* frame, double stateTime, double nextTime);
    double PlatformAt(double seconds) const;

    Goal goal;
    int key;
    Art* art = nullptr;
    bool artTried = false;
    Screen seen = OTHER;
    bool holding = false;
    int presses = 0;
    int games = 0;

    // Kill Mario tracking: the latest reading and the current monotone run of the platform.
    double platY = -1, platT = 0, runY = 0, runT = 0, platSpeed = 0;
    int platDir = 0;
    double fireballClearAt = -1;  // when the latest launched fireball is past Mario

    // Stop the Disk tracking: first reading, unwrapped turn since, latest reading.
    bool diskPressed = false;
    double diskT0 = 0, diskTurn = 0, diskLast = -1;
    int diskReadings = 0;
};
