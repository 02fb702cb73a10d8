// pkart: writes the game's 25 BMP images into a folder, and a contact sheet of them as a PNG.
//   pkart <game dir> <contact sheet.png> [<preview dir>]
#include <cstdio>
#include <string>

#include "art.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <game dir> <contact sheet.png> [<preview dir>]\n", argv[0]);
        return 2;
    }
    const std::string gameDir = argv[1];
    const auto assets = art::AllAssets();
    for (const auto& a : assets) {
        if (!art::WriteBmp(gameDir + "/" + a.file, a.image)) {
            std::fprintf(stderr, "pkart: cannot write %s/%s\n", gameDir.c_str(), a.file.c_str());
            return 1;
        }
    }
    if (!art::WritePng(argv[2], art::ContactSheet(assets))) {
        std::fprintf(stderr, "pkart: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc > 3)
        for (const auto& p : art::Previews(assets))
            if (!art::WritePng(std::string(argv[3]) + "/" + p.first + ".png", p.second)) {
                std::fprintf(stderr, "pkart: cannot write preview %s\n", p.first.c_str());
                return 1;
            }
    return 0;
}
