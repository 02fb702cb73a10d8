// The troll run's world art: the far hills, the cloud, the checkpoint flag and the health bar.
#include <algorithm>
#include <cmath>
#include <utility>

#include "art.h"
#include "canvas.h"

namespace art {

namespace {
constexpr double kTau = 6.283185307179586;
}

// A band of far hills, two ranges deep, that repeats seamlessly every 640 pixels: every height is
// a sum of whole waves over the width, and the trees and cottages wrap around the edges.
Image HillBackground()
{
    const int w = 640, h = 230;
    Canvas c(w, h);
    auto far = [](double x) {
        return 34 + 16 * std::sin(kTau * 2 * x / 640 + 1.0) + 9 * std::sin(kTau * 5 * x / 640 + 0.3) +
               4 * std::sin(kTau * 11 * x / 640 + 2.0);
    };
    auto near = [](double x) {
        return 92 + 13 * std::sin(kTau * 3 * x / 640 + 0.6) + 7 * std::sin(kTau * 7 * x / 640 + 1.9) +
               3 * std::sin(kTau * 13 * x / 640);
    };
    Style haze;
    haze.bevel = 5;
    haze.noise = 0.12;
    c.Shape([&](double x, double y) { return y >= far(x); }, HazeFar, haze);

    // Trees on the far range: small dark pines.
    Style tree;
    tree.bevel = 1.5;
    for (int i = 0; i < 14; ++i) {
        const double tx = std::fmod(23 + i * 47.3 + 13 * std::sin(i * 1.7), 640.0);
        const double ty = far(tx) + 2;
        for (double shift : {-640.0, 0.0, 640.0}) {
            const double x = tx + shift;
            if (x < -10 || x > w + 10)
                continue;
            c.Polygon({{x, ty - 9}, {x + 3.5, ty + 1}, {x - 3.5, ty + 1}}, HazeFar, tree);
        }
    }

    c.Shape([&](double x, double y) { return y >= near(x); }, Haze, haze);
    // Round trees and a pair of cottages with red roofs on the near range.
    for (int i = 0; i < 11; ++i) {
        const double tx = std::fmod(51 + i * 59.0 + 17 * std::sin(i * 2.3), 640.0);
        const double ty = near(tx);
        for (double shift : {-640.0, 0.0, 640.0}) {
            const double x = tx + shift;
            if (x < -12 || x > w + 12)
                continue;
            Style round;
            c.Ellipse(x, ty - 3, 5.5, 6.0, Haze, round);
            c.Ellipse(x + 4, ty - 1, 4.0, 4.5, Haze, round);
        }
    }
    for (double cx : {318.0, 331.0}) {
        const double base = near(cx) + 3;
        Style wall;
        wall.bevel = 1;
        c.Rect(cx - 4, base - 6, 8, 7, HazeFar, wall);
        c.Polygon({{cx - 6, base - 6}, {cx, base - 11}, {cx + 6, base - 6}}, Red, wall);
    }
    Image img = c.Render();
    // Patchwork fields with hedgerows below the near ridge. Field columns are 80 wide, eight to
    // the tile, so the pattern repeats with it.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double depth = y - near(x);
            if (depth < 9 || img.At(x, y) == kMagenta)
                continue;
            const double slant = x + 0.6 * y + 10 * std::sin(kTau * x / 320.0);
            const int column = static_cast<int>(std::floor(slant / 80.0));
            const int band = static_cast<int>(std::floor((depth - 9) / 26.0));
            const int field = ((column % 8) + 8) % 8 * 3 + band;
            int tone = 2 + static_cast<int>(Hash(field, band, 4) * 3.0);  // 2, 3 or 4
            const double edgeX = slant - column * 80.0, edgeY = std::fmod(depth - 9, 26.0);
            if (edgeX < 1.2 || edgeY < 1.0)
                tone = (x + y) % 2 ? 1 : 2;  // hedgerow
            img.Set(x, y, kRamps[Haze][tone]);
        }
    return img;
}

// One soft cloud: a heap of round puffs on a flat, shadowed underside, lit from the upper left.
Image Cloud()
{
    Canvas c(152, 60);
    Style puff;
    puff.bulge = 0.85;
    const double puffs[][3] = {{24, 42, 13}, {44, 33, 18}, {72, 24, 21}, {100, 30, 18}, {124, 40, 14},
                               {58, 42, 15}, {88, 42, 16}, {112, 45, 11}, {36, 46, 11}};
    c.BeginGroup();
    for (auto& p : puffs)
        c.Ellipse(p[0], p[1], p[2], p[2] * 0.9, Mist, puff);
    c.EndGroup();
    c.Erase([](double, double y) { return y > 53; });
    Image img = c.Render();
    // The underside in shade, so the cloud sits in the sky rather than on a shelf.
    for (int y = 48; y < 54; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.At(x, y) != kMagenta && img.At(x, y) != kRamps[Mist][0])
                img.Set(x, y, kRamps[Mist][y < 51 ? 2 : 1]);
    return img;
}

// The checkpoint flag: a chequered banner waving left from a pole planted in a cairn of pebbles.
// The pole's foot is 60 pixels from the left edge and the bottom row stands on the ground.
Image CheckpointFlag()
{
    const int w = 76, h = 104;
    Canvas c(w, h);
    // Pole with a gold knob.
    c.Capsule(60.5, 8, 1.6, 60.5, 101, 1.6, Wood, {});
    c.Ellipse(60.5, 5.5, 3.2, 3.2, Straw, {});
    // The cloth: chequers on a waving sheet.
    auto wave = [](double x) { return 3.0 * std::sin((58 - x) / 9.0); };
    auto inside = [&](double x, double y) {
        if (x < 8 || x > 58.5)
            return false;
        const double top = 11 + wave(x) + (58 - x) * 0.06, bottom = 45 + wave(x) - (58 - x) * 0.1;
        return y >= top && y <= bottom;
    };
    c.Shape(inside, Mist, Style{});
    Image cloth = c.Render(false);
    // Cairn.
    Style pebble;
    pebble.noise = 0.2;
    const double stones[][4] = {{52, 99, 6, 4.5}, {68, 99, 6.5, 4.5}, {60, 98, 5, 4}, {56, 93, 4.5, 3.5}, {65, 93, 4.5, 3.5}, {60, 89, 3.5, 3}};
    for (auto& s : stones)
        c.Ellipse(s[0], s[1], s[2], s[3], Stone, pebble);
    Image img = c.Render();
    // Chequer the cloth: squares that bend with the wave, dark squares in the night ramp.
    for (int y = 0; y < h; ++y)
        for (int x = 8; x <= 58; ++x) {
            if (!inside(x + 0.5, y + 0.5))
                continue;
            const double v = y + 0.5 - wave(x + 0.5);
            const bool dark = (int(std::floor((58 - x) / 7.0)) + int(std::floor((v - 11) / 7.0))) % 2 != 0;
            const uint32_t lit = cloth.At(x, y);
            int tone = 3;
            for (int t = 0; t < 6; ++t)
                if (kRamps[Mist][t] == lit)
                    tone = t;
            img.Set(x, y, dark ? kRamps[Night][std::min(5, tone)] : kRamps[Mist][std::max(2, tone)]);
        }
    return img;
}

// The health bar's frame: a bevelled wooden plate with a dark slot for 30 segments 5 pixels apart,
// the first at (6, 5). Drawn opaque, so every pixel is a real colour.
Image HealthBarFrame()
{
    const int w = 162, h = 24;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int tone = 3;
            if (y == 0 || x == 0)
                tone = 5;
            else if (y == h - 1 || x == w - 1)
                tone = 1;
            else if (y == 1 || x == 1)
                tone = 4;
            else if (y == h - 2 || x == w - 2)
                tone = 2;
            if ((x + 3 * y) % 11 == 0 && tone == 3)
                tone = 2;  // grain
            img.Set(x, y, kRamps[Wood][tone]);
        }
    // The slot, sunk into the plate: shadowed along its top and left.
    for (int y = 4; y < 20; ++y)
        for (int x = 5; x < 156; ++x) {
            const bool rim = y == 4 || x == 5;
            const bool lip = y == 19 || x == 155;
            img.Set(x, y, rim ? kRamps[Wood][0] : lip ? kRamps[Wood][4] : kRamps[Night][y < 8 ? 1 : 2]);
        }
    // Rivets in the corners.
    for (auto p : {std::pair<int, int>{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}}) {
        img.Set(p.first, p.second, kRamps[Stone][5]);
        img.Set(p.first + 1, p.second, kRamps[Stone][2]);
        img.Set(p.first, p.second + 1, kRamps[Stone][2]);
    }
    return img;
}

// One health segment, 4 x 14: a lit gem of the red or the bonus green ramp.
Image HealthSegment(bool green)
{
    const Ramp r = green ? Green : Red;
    Image img(4, 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 4; ++x) {
            int tone = y < 2 ? 5 : y < 5 ? 4 : y < 11 ? 3 : 2;
            if (x == 0 && tone < 5)
                tone += 1;
            if (x == 3)
                tone -= 1;
            img.Set(x, y, kRamps[r][tone]);
        }
    return img;
}

}  // namespace art
