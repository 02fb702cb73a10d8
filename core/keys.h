// The keys the four buttons read, in one table: the action button's six, Escape, Up's three and
// Down's three, in that order. The buttons sample them (input.cpp) and a recorded key sample holds
// them one bit each in the same order (replay.cpp).
#pragma once

constexpr int kButtonKeys = 13;
extern const int buttonKeyCodes[kButtonKeys];

// Each button's keys: a run of the table.
struct KeyRun {
    int first, count;
};
constexpr KeyRun kActionKeys{0, 6}, kEscapeKeys{6, 1}, kUpKeys{7, 3}, kDownKeys{10, 3};
