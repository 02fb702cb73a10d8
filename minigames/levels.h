// How a minigame's level sets its difficulty, in one place: Kill Mario's speeds and fireballs, Stop
// the Disk's clock and spin, and the highest level the minigame modes reach. Pure functions of the
// level, so their tests need no Allegro.
#pragma once

// The minigame modes play level 1, 2, 3 ... and stay at this one once they reach it.
constexpr int kMaxModeLevel = 255;
inline int NextModeLevel(int level) { return level + 1 > kMaxModeLevel ? kMaxModeLevel : level + 1; }

// Kill Mario: Bowser has three fireballs; from level 15 one is taken away, from level 30 a second.
constexpr int kKillMarioFireballs = 3;
constexpr int kFirstFireballTakenLevel = 15;
constexpr int kSecondFireballTakenLevel = 30;
inline int KillMarioFireballsTaken(int level)
{
    return (level >= kFirstFireballTakenLevel ? 1 : 0) + (level >= kSecondFireballTakenLevel ? 1 : 0);
}
// Added to every speed of Kill Mario (four units a level), and six times over to Mario's fall.
inline double KillMarioSpeedBonus(int level) { return level / 0.25; }

// Stop the Disk: its clock's speed (negative: it runs out) and the disk's spin, in units per second.
inline double StopDiskClockSpeed(int level) { return static_cast<double>(-(150 + 3 * level)); }
inline int StopDiskSpinSpeed(int level)
{
    const int rise = 7 * level + 150;
    return (rise > 500 ? 500 : rise) + 150;
}
// Whether the disk, stopped at this angle (256 to a turn, as drawn), counts as a win.
inline bool StopDiskAngleWins(int angle) { return angle > 247 || angle < 14; }
