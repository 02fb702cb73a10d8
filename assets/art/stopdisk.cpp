// Stop the Disk's art: a carved millstone with a bold red stripe and gold point marking its
// starting orientation, pointing right at the gold arrow beside it: the disk is won by stopping the
// mark at the arrow.
#include <cmath>

#include "art.h"
#include "canvas.h"

namespace art {

Image Disk()
{
    const int size = 200;
    const double c = size / 2.0;
    Canvas k(size, size);
    // A flat stone with a rounded rim: shallow bulge, fine grain.
    Style rim;
    rim.bulge = 0.55;
    rim.noise = 0.18;
    k.Ellipse(c, c, 98, 98, Stone, rim);
    Style face;
    face.bulge = 0.15;
    face.noise = 0.22;
    face.bias = -0.08;
    k.Ellipse(c, c, 86, 86, Stone, face);
    // A carved groove ring and the hub.
    Style groove;
    groove.bulge = 0.3;
    groove.bias = -0.35;
    k.Shape([&](double x, double y) {
        const double r = std::hypot(x - c, y - c);
        return r > 57 && r < 62;
    }, Stone, groove);
    // An inlay of pebbles set in the face between the groove and the rim.
    Style pebbles;
    pebbles.noise = 0.1;
    k.Shape([&](double x, double y) {
        const double r = std::hypot(x - c, y - c);
        return r > 64 && r < 83;
    }, TrollSkin, pebbles);
    Style hub;
    hub.bulge = 0.8;
    k.Ellipse(c, c, 17, 17, Stone, hub);
    // The mark: a red stripe from the hub to the rim, tipped with a gold point at the top.
    Style stripe;
    stripe.bevel = 3;
    k.Polygon({{c - 11, c - 14}, {c + 11, c - 14}, {c + 9, 34}, {c - 9, 34}}, Red, stripe);
    Style point;
    point.bevel = 3;
    point.bias = 0.1;
    k.Polygon({{c, 3.5}, {c + 21, 38}, {c - 21, 38}}, Straw, point);
    Style bolt;
    bolt.bulge = 1.0;
    k.Ellipse(c, c, 7, 7, Straw, bolt);
    Image img = k.Render();
    // Crack the inlay into pebbles, each lit as a small dome.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double r = std::hypot(x + 0.5 - c, y + 0.5 - c);
            if (r <= 65 || r >= 82 || img.At(x, y) == kMagenta)
                continue;
            if (std::fabs(x + 0.5 - c) < 22 && y < 40)
                continue;  // the gold point lies over the inlay
            const Pebble p = NearestPebble(x + 0.5, y + 0.5, 6.5);
            const double bx = (x + 0.5 - p.cx) / 4.0, by = (y + 0.5 - p.cy) / 4.0;
            const double v = -0.55 * bx - 0.7 * by + (Hash(p.id, 1, 3) - 0.5) * 0.6;
            int tone = v > 0.55 ? 5 : v > 0.15 ? 4 : v > -0.3 ? 3 : 2;
            if (p.f2 - p.f1 < 1.0 || r < 66 || r > 81)
                tone = 1;
            img.Set(x, y, kRamps[TrollSkin][tone]);
        }
    // Drawn with the mark at the top, then turned a quarter clockwise so that it points at the arrow.
    Image turned(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            turned.Set(x, y, img.At(y, size - 1 - x));
    return turned;
}

// A bold gold arrow pointing left, its tip at the image's left edge.
Image Arrow()
{
    Canvas k(96, 56);
    Style s;
    s.bevel = 4;
    s.bias = 0.05;
    k.Polygon({{2, 28}, {38, 2}, {38, 17}, {93, 17}, {93, 39}, {38, 39}, {38, 54}}, Straw, s);
    return k.Render();
}

}  // namespace art
