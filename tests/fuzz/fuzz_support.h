// Shared by the fuzz targets: a private file for loaders that take a path, Allegro started without a
// display as the game starts it for drawing, and a hard failure that libFuzzer keeps as a crasher.
#pragma once
#include <allegro.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "core/graphics.h"

namespace pkfuzz {

// The bytes as a file of this process, one per tag, rewritten on every call and removed at exit; on
// /dev/shm when it is there, so a run of millions of inputs costs no disk.
inline const char* AsFile(const std::string& tag, const uint8_t* data, size_t size)
{
    struct Files {
        std::map<std::string, std::string> paths;
        ~Files()
        {
            for (const auto& p : paths)
                unlink(p.second.c_str());
        }
    };
    static Files files;
    std::string& path = files.paths[tag];
    if (path.empty()) {
        const char* tmp = getenv("TMPDIR");
        const std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp && *tmp ? tmp : "/tmp");
        path = dir + "/pk-fuzz-" + std::to_string(getpid()) + "-" + tag;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path.c_str();
}

// Allegro without a display, 32-bit colour and the game's colour conversion, and back_buffer as a
// 640x480 memory bitmap, as the headless tests set them up.
inline void StartAllegro()
{
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0)
        std::abort();
    set_color_depth(32);
    set_color_conversion(COLORCONV_8_TO_32 | COLORCONV_15_TO_32 | COLORCONV_16_TO_32 | COLORCONV_24_TO_32);
    back_buffer = create_bitmap(640, 480);
}

// A property of the code under test does not hold: the input is kept as a crasher.
#define PK_FUZZ_CHECK(cond)                                                              \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

}  // namespace pkfuzz
