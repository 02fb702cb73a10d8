// Every data file the game reads from its folder, by the name it opens it under. save.dat, the one
// file the game writes, is not among them.
#pragma once

constexpr const char* kGameDataFiles[] = {
    "arrow.bmp",    "bar.bmp",      "bargreen.bmp", "barred.bmp",    "bowsera.bmp", "bowserb.bmp",
    "bridge.bmp",   "cloud.bmp",    "disk.bmp",     "fire.bmp",      "fireball.bmp", "hillbg.bmp",
    "lava.bmp",     "logo.bmp",     "mario1.bmp",   "mario2.bmp",    "marioplat.bmp", "mgflag.bmp",
    "peasant1.bmp", "peasant2.bmp", "peasant3.bmp", "troll1.bmp",    "troll2.bmp",  "troll3.bmp",
    "troll4.bmp",   "carbon.ttf",   "motivati.xm",  "smush.mp3",     "breath.mp3",  "sizzle.mp3",
    "click.mp3",
};
