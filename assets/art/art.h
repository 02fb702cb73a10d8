// Every image the game loads, each drawn by a function of its own from the palette and the canvas.
#pragma once
#include <string>
#include <vector>

#include "image.h"

namespace art {

// The troll: frames 1 and 2 run, 3 and 4 strike with the club (legs as in 1 and 2).
Image Troll(int frame);
// Peasants: frames 1 and 2 walk left; 3 is the smashed peasant.
Image Peasant(int frame);

Image HillBackground();
Image Cloud();
Image CheckpointFlag();
Image HealthBarFrame();
Image HealthSegment(bool green);
Image Logo();

Image Hero(bool tumbling);
Image HeroPlatform();
Image ReptileKing(bool breathing);
Image Fireball();
Image Lava();
Image Bridge();
Image FireIcon();

Image Disk();
Image Arrow();

struct Asset {
    std::string file;
    Image image;
};
// All 25, in the order the game loads them.
std::vector<Asset> AllAssets();

// One picture of the whole set, each image labelled with its file name and size.
Image ContactSheet(const std::vector<Asset>& assets);
// Mock-ups of the screens, to judge placement: the troll run, Kill Mario, Stop the Disk, the menu.
std::vector<std::pair<std::string, Image>> Previews(const std::vector<Asset>& assets);

}  // namespace art
