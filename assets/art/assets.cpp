/*
 * Draws the whole picture set in one call, pairing each image with the file name it goes by. Each
 * entry runs its drawing function afresh, so every call to the list repeats all the drawing.
 */
#include "art.h"

namespace art {

std::vector<Asset> AllAssets()
{
    // The bool picks a variant: Hero(false) stands as mario1.bmp and Hero(true) tumbles as
    // mario2.bmp.
    return {
        {"hillbg.bmp", HillBackground()},
        {"cloud.bmp", Cloud()},
        {"peasant1.bmp", Peasant(1)},
        {"peasant2.bmp", Peasant(2)},
        {"peasant3.bmp", Peasant(3)},
        {"bar.bmp", HealthBarFrame()},
        {"barred.bmp", HealthSegment(false)},
        {"bargreen.bmp", HealthSegment(true)},
        {"mgflag.bmp", CheckpointFlag()},
        {"troll1.bmp", Troll(1)},
        {"troll2.bmp", Troll(2)},
        {"troll3.bmp", Troll(3)},
        {"troll4.bmp", Troll(4)},
        {"logo.bmp", Logo()},
        {"mario1.bmp", Hero(false)},
        {"mario2.bmp", Hero(true)},
        {"marioplat.bmp", HeroPlatform()},
        {"bowsera.bmp", ReptileKing(false)},
        {"bowserb.bmp", ReptileKing(true)},
        {"fireball.bmp", Fireball()},
        {"lava.bmp", Lava()},
        {"bridge.bmp", Bridge()},
        {"fire.bmp", FireIcon()},
        {"disk.bmp", Disk()},
        {"arrow.bmp", Arrow()},
    };
}

}  // namespace art
