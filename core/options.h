// The options a player may choose, handed to the game by its launcher through the environment:
// PEBBLEKNOT_WINDOW=1, PEBBLEKNOT_SCALE=N or auto, PEBBLEKNOT_NO_SOUND=1, PEBBLEKNOT_MAX_FPS=N.
// Without them the game starts exactly as it always has: full screen at 640x480, sound required,
// no frame limit.
#pragma once

struct PlayerOptions {
    bool window = false;  // a window instead of the full screen
    int scale = 1;        // each pixel an N x N block on the screen; kScaleAuto: the largest that fits
    bool noSound = false; // no sound device: no song, no effects
    int maxFps = 0;       // at most this many frames a second; 0: no limit
};

constexpr int kScaleAuto = 0;
constexpr int kMaxScale = 16;
constexpr int kMaxFpsLimit = 1000;

// Reads the four variables through lookup (getenv in the game). A value that is not understood is
// left out with a line on stderr; the default holds for it.
PlayerOptions ReadPlayerOptions(const char* (*lookup)(const char* name));

// The game's options, read from the environment on first use.
const PlayerOptions& GetPlayerOptions();

// The largest whole scale at which a 640x480 picture fits an area of width x height; at least 1.
int LargestFittingScale(int width, int height);
