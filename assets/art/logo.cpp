// The title logo: PEBBLEKNOT in letters built of packed pebbles, moss growing on their tops, with
// the troll's own stone face as the O. Drawn opaque on the menu's black background.
#include <algorithm>
#include <cmath>
#include <vector>

#include "art.h"
#include "canvas.h"

namespace art {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kStroke = 8.0;     // half the letters' stroke width
constexpr int kTop = 20, kCap = 64;  // letter top and cap height of the centre lines

struct Stroke {
    bool arc;
    double x0, y0, x1, y1;  // segment ends, or arc centre and radius in x1
    double from, to;        // arc angles (radians, y down)
};

Stroke Seg(double x0, double y0, double x1, double y1) { return {false, x0, y0, x1, y1, 0, 0}; }
Stroke Arc(double cx, double cy, double r, double from, double to) { return {true, cx, cy, r, 0, from, to}; }

struct Glyph {
    char c;
    double width;  // of the centre lines
    std::vector<Stroke> strokes;
};

const std::vector<Glyph>& Glyphs()
{
    static const std::vector<Glyph> glyphs = {
        {'P', 34, {Seg(0, 0, 0, 64), Seg(0, 0, 18, 0), Arc(18, 16, 16, -kPi / 2, kPi / 2), Seg(18, 32, 0, 32)}},
        {'E', 28, {Seg(0, 0, 0, 64), Seg(0, 0, 28, 0), Seg(0, 31, 22, 31), Seg(0, 64, 28, 64)}},
        {'B', 36, {Seg(0, 0, 0, 64), Seg(0, 0, 18, 0), Arc(18, 15, 15, -kPi / 2, kPi / 2), Seg(18, 30, 0, 30),
                   Seg(0, 30, 20, 30), Arc(20, 47, 17, -kPi / 2, kPi / 2), Seg(20, 64, 0, 64)}},
        {'L', 26, {Seg(0, 0, 0, 64), Seg(0, 64, 26, 64)}},
        {'K', 34, {Seg(0, 0, 0, 64), Seg(3, 38, 34, 0), Seg(12, 28, 35, 64)}},
        {'N', 36, {Seg(0, 0, 0, 64), Seg(0, 0, 36, 64), Seg(36, 0, 36, 64)}},
        {'O', 44, {}},  // the troll's face, drawn on its own
        {'T', 40, {Seg(0, 0, 40, 0), Seg(20, 0, 20, 64)}},
    };
    return glyphs;
}

const Glyph& Find(char c)
{
    for (const Glyph& g : Glyphs())
        if (g.c == c)
            return g;
    return Glyphs()[0];
}

double SegDist(double px, double py, const Stroke& s)
{
    const double vx = s.x1 - s.x0, vy = s.y1 - s.y0;
    const double t = std::clamp(((px - s.x0) * vx + (py - s.y0) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - s.x0 - t * vx, py - s.y0 - t * vy);
}

double ArcDist(double px, double py, const Stroke& s)
{
    const double a = std::atan2(py - s.y0, px - s.x0);
    if (a >= s.from && a <= s.to)
        return std::fabs(std::hypot(px - s.x0, py - s.y0) - s.x1);
    const double ax = s.x0 + s.x1 * std::cos(s.from), ay = s.y0 + s.x1 * std::sin(s.from);
    const double bx = s.x0 + s.x1 * std::cos(s.to), by = s.y0 + s.x1 * std::sin(s.to);
    return std::min(std::hypot(px - ax, py - ay), std::hypot(px - bx, py - by));
}

}  // namespace

Image Logo()
{
    const std::string title = "PEBBLEKNOT";
    const double gap = 23.0;  // between centre-line boxes, strokes included
    double total = 0;
    for (char ch : title)
        total += Find(ch).width;
    total += gap * (title.size() - 1);
    const int w = 590, h = 122;
    const double left = (w - total) / 2.0 - 2;

    // Where each letter starts, and the centre of the troll-face O.
    std::vector<double> starts;
    double x = left, faceX = 0;
    for (char ch : title) {
        starts.push_back(x);
        if (ch == 'O')
            faceX = x + Find(ch).width / 2;
        x += Find(ch).width + gap;
    }
    const double faceY = kTop + kCap / 2.0, faceR = kCap / 2.0 + kStroke + 1;

    // Signed distance to the lettering: negative inside.
    auto dist = [&](double px, double py) {
        double d = std::hypot(px - faceX, py - faceY) - faceR;
        for (size_t i = 0; i < title.size(); ++i)
            for (const Stroke& s : Find(title[i]).strokes) {
                const double lx = px - starts[i], ly = py - kTop;
                d = std::min(d, (s.arc ? ArcDist(lx, ly, s) : SegDist(lx, ly, s)) - kStroke);
            }
        return d;
    };

    std::vector<double> field(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int xx = 0; xx < w; ++xx)
            field[size_t(y) * w + xx] = dist(xx + 0.5, y + 0.5);
    auto D = [&](int px, int py) {
        px = std::clamp(px, 0, w - 1);
        py = std::clamp(py, 0, h - 1);
        return field[size_t(py) * w + px];
    };

    Image img(w, h, 0x000000);
    const double lx = -0.55, ly = -0.7, lz = 0.62, ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    for (int y = 0; y < h; ++y)
        for (int xx = 0; xx < w; ++xx) {
            const double d = D(xx, y);
            if (d > 0) {
                // The letters' depth: an extrusion to the lower right, then the outline around all.
                bool extruded = false;
                for (int k = 1; k <= 5; ++k)
                    if (D(xx - k, y - k) <= 0)
                        extruded = true;
                if (extruded)
                    img.Set(xx, y, kRamps[TrollSkin][D(xx - 1, y - 1) <= 0 ? 1 : 2]);
                continue;
            }
            // Rounded bevel from the distance field, lit from the upper left.
            const double gx = (D(xx + 1, y) - D(xx - 1, y)) / 2, gy = (D(xx, y + 1) - D(xx, y - 1)) / 2;
            const double rim = std::clamp(1.0 + d / 5.0, 0.0, 1.0);  // 1 at the edge, 0 five pixels in
            double nx = gx * rim, ny = gy * rim, nz = 1.0 - rim * 0.5;
            const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= nl;
            ny /= nl;
            nz /= nl;
            // Each pebble bulges a little of its own.
            const Pebble p = NearestPebble(xx + 0.5, y + 0.5);
            const double bx = (xx + 0.5 - p.cx) / 5.0, by = (y + 0.5 - p.cy) / 5.0;
            double v = ((nx + bx * 0.6) * lx + (ny + by * 0.6) * ly + nz * lz) / ll;
            v += (Hash(p.id, 3, 5) - 0.5) * 0.25;
            int tone = v > 0.93 ? 5 : v > 0.70 ? 4 : v > 0.38 ? 3 : v > 0.05 ? 2 : 1;
            const bool inFace = std::hypot(xx + 0.5 - faceX, y + 0.5 - faceY) < faceR - 7;
            if (p.f2 - p.f1 < 1.1 && d < -1.5 && !inFace)
                tone = 1;  // the cracks between pebbles
            Ramp ramp = TrollSkin;
            // Moss on the tops of the letters.
            const double up = -ny;
            if (up > 0.3 && d > -5.0 && Hash(xx / 2, y, 9) > 0.15) {
                ramp = Moss;
                tone = std::clamp(tone, 2, 5);
            }
            img.Set(xx, y, kRamps[ramp][tone]);
        }
    // Outline: two pixels of the darkest stone around letters and depth alike.
    Image out = img;
    for (int y = 0; y < h; ++y)
        for (int xx = 0; xx < w; ++xx) {
            if (img.At(xx, y) != 0x000000)
                continue;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                    if (std::abs(dx) + std::abs(dy) <= 2 && img.Inside(xx + dx, y + dy) && img.At(xx + dx, y + dy) != 0x000000)
                        near = true;
            if (near)
                out.Set(xx, y, kRamps[TrollSkin][0]);
        }
    img = out;

    // The troll's face in the O: mossy tuft, heavy brows, yellow eyes, a big nose, tusks.
    Canvas face(80, 90);
    const int fx = static_cast<int>(std::round(faceX)) - 40, fy = static_cast<int>(std::round(faceY)) - 45;
    Style moss;
    moss.noise = 0.35;
    face.BeginGroup();
    face.Ellipse(40, 12, 22, 7, Moss, moss);
    face.Ellipse(28, 14, 9, 6, Moss, moss);
    face.Ellipse(53, 13, 9, 5.5, Moss, moss);
    face.Ellipse(40, 7, 9, 4.5, Moss, moss);
    face.EndGroup();
    Style nose;
    nose.bias = 0.15;
    face.Ellipse(40, 52, 12.5, 10.5, TrollSkin, nose);
    const std::vector<Canvas::Ink> inks = {{'b', TrollSkin, 0}, {'B', TrollSkin, 1}, {'w', Bone, 5}, {'y', Straw, 4},
                                           {'Y', Straw, 5}, {'p', Night, 0}, {'t', Bone, 5}, {'T', Bone, 3},
                                           {'m', TrollSkin, 0}, {'r', Red, 1}, {'R', Red, 2}};
    face.Stamp(14, 26, {
        "bbbbbbb....................bbbbbbb",
        "BbbbbbbbB................BbbbbbbbB",
        "..BbbbbbbbB............BbbbbbbbB..",
        "...wYYyyyyb............byyyyYYw...",
        "...wYyyypppb..........bpppyyyYw...",
        "....wyyypppb..........bpppyyyw....",
        ".....wwyyyb............byyyww.....",
        "......wwww..............wwww......",
    }, inks);
    face.Stamp(17, 64, {
        "tt..........................tt",
        "ttt........................ttt",
        "Tttt......................ttT",
        "Tttmmmmmmmmmmmmmmmmmmmmmmmmmtt",
        "mmmrrrRRRRRRRRRRRRRRRRRRRrrrmm",
        ".mmrrrrrrrrrrrrrrrrrrrrrrrrmm.",
        "...mmmmmmmmmmmmmmmmmmmmmmmmm..",
    }, inks);
    face.Paint(35, 57, TrollSkin, 0);
    face.Paint(45, 57, TrollSkin, 0);
    face.Paint(34, 57, TrollSkin, 1);
    face.Paint(46, 57, TrollSkin, 1);
    const Image faceImg = face.Render();
    img.Draw(faceImg, fx, fy);
    return img;
}

}  // namespace art
