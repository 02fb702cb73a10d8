// Writes the small hand-made seeds of the fuzz targets that are binary: BMPs in every layout Allegro's
// reader knows (and a few the check refuses), a small TrueType font and a few recordings.
// Usage: pk_fuzz_seeds <folder>; writes <folder>/bmp, <folder>/text and <folder>/recording.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/replay.h"
#include "tests/unit/bmp_builder.h"
#include "tests/unit/font_builder.h"

namespace {
// Root folder of the seeds; main sets it before calling the writers, which build their paths from
// it.
std::string out;

// The subfolder in `name` must already exist, since fopen creates none. A failed open or a short
// write ends the program with status 1, so no later seed is written.
void Write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = out + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

void Bmps()
{
    using namespace bmptest;
    // Seven pixels make rows that need padding to four bytes: 21 bytes grow to 24 at 24 bits, 7 to
    // 8 at 8 bits.
    const Image img = Corners(7, 5);
    struct Kind {
        const char* name;
        int bits;
        Layout layout;
        bool os2, topDown;
        int paletteEntries;
    };
    const Kind kinds[] = {
        {"rgb1", 1, Layout::Rgb, false, false, -1},       {"rgb4", 4, Layout::Rgb, false, false, -1},
        {"rgb8", 8, Layout::Rgb, false, false, -1},       {"rle8", 8, Layout::Rle, false, false, -1},
        {"rle4", 4, Layout::Rle, false, false, -1},       {"rgb16", 16, Layout::Rgb, false, false, -1},
        {"bitfields16", 16, Layout::BitFields, false, false, -1},
        {"rgb24", 24, Layout::Rgb, false, false, -1},     {"rgb32", 32, Layout::Rgb, false, false, -1},
        {"bitfields32", 32, Layout::BitFields, false, false, -1},
        {"os2_8", 8, Layout::Rgb, true, false, -1},       {"os2_24", 24, Layout::Rgb, true, false, -1},
        {"topdown24", 24, Layout::Rgb, false, true, -1},  {"rgb8_short_palette", 8, Layout::Rgb, false, false, 3},
    };
    for (const Kind& k : kinds) {
        Options o;
        o.bits = k.bits;
        o.layout = k.layout;
        o.os2 = k.os2;
        o.topDown = k.topDown;
        o.paletteEntries = k.paletteEntries;
        Write(std::string("bmp/") + k.name + ".bmp", Encode(img, o));
    }
    // RLE streams with a delta, absolute runs of odd and even length, line ends and the end mark.
    Write("bmp/rle8_delta_absolute.bmp",
          RleWithStream(8, 4, 8, {2, 1, 0, 2, 3, 1, 0, 3, 1, 0, 1, 0, 0, 0, 4, 1, 0, 1, 1, 0, 1}));
    // The first line is an absolute run of 5 pixels, whose three bytes take a zero to reach an
    // even length, then an encoded run of 3, filling the width of 8. After the line end, 8 pixels
    // alternate between colours 0 and 1.
    Write("bmp/rle4_absolute.bmp", RleWithStream(8, 2, 4, {0, 5, 0x10, 0x10, 0x10, 0, 3, 0x11, 0, 0, 8, 0x01, 0, 1}));
}

void Fonts()
{
    Write("text/plain.ttf", ttftest::Build(ttftest::Plain()));
    ttftest::Font sparse;  // only the missing-character shape and two letters
    sparse.glyphs.push_back(ttftest::Glyph{{{50, 0, 450, 700}}, 500});
    sparse.glyphs.push_back(ttftest::Glyph{{{40, 0, 400, 700}, {500, 0, 560, 300}}, 620});
    sparse.glyphs.push_back(ttftest::Glyph{{}, 250});
    // Glyph numbers follow the order of the pushes above: 'A' gets the two-box shape with advance
    // 620, the space the boxless one with 250. Glyph 0 stays unmapped because TrueType uses it for
    // characters without a glyph.
    sparse.charToGlyph['A'] = 1;
    sparse.charToGlyph[' '] = 2;
    Write("text/sparse.ttf", ttftest::Build(sparse));
}

void Recordings()
{
    struct Step {
        char kind;
        uint32_t value;
    };
    // In the last game the clock goes from 0xfffffff0 to 5, which is 21 ticks on in unsigned
    // 32-bit arithmetic.
    const std::vector<std::vector<Step>> games = {
        {},
        {{'U', 3}},
        {{'U', 1}, {'C', 16}, {'K', 1}, {'C', 33}, {'K', 0}, {'C', 0x12345}, {'K', 0x1fff}},
        // The clock passing 2^32 between two samples.
        {{'U', 0}, {'C', 0xfffffff0u}, {'K', 0x40}, {'C', 5}, {'K', 0}},
    };
    int n = 0;
    for (const auto& game : games) {
        const std::string path = out + "/recording/game" + std::to_string(n++) + ".pkrec";
        RECORDINGWRITER w;
        // n has already gone up in the path above, so game0 is opened with 0x5eed0001.
        if (!w.Open(path.c_str(), 0x5eed0000u + n))
            std::exit(1);
        for (const Step& s : game) {
            if (s.kind == 'U')
                w.Unlocks(uint8_t(s.value));
            else if (s.kind == 'C')
                w.Clock(s.value);
            else
                w.Keys(uint16_t(s.value));
        }
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    out = argv[1];
    // The empty entry comes first because mkdir makes one level at a time. The result is ignored
    // so that existing folders can be reused.
    for (const char* sub : {"", "/bmp", "/text", "/recording"})
        mkdir((out + sub).c_str(), 0755);
    Bmps();
    Fonts();
    Recordings();
    return 0;
}
