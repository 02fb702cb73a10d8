// A sculpting canvas for pixel art. Shapes are laid down back to front as parts; each pixel keeps the
// ramp and a surface normal of the part on top, so Render can light the picture from the upper left
// with the ramp's tones, draw a one-pixel outline in the darkest tone of whatever it wraps, and draw
// crease lines where a part lies over another. Flat details (eyes, teeth, marks) are painted last.
#pragma once
#include <functional>
#include <vector>

#include "image.h"
#include "palette.h"

namespace art {

struct Pt {
    double x, y;
};

struct Style {
    double bias = 0.0;       // added to the lighting: > 0 lighter, < 0 darker
    double noise = 0.0;      // speckle strength (stone, moss, grain)
    double bevel = 3.0;      // rounded rim of polygons, in pixels
    double bulge = 1.0;      // how strongly ellipses and capsules read as round (0 = flat)
    bool crease = true;      // draw a line on the parts behind where this part overlaps them
    int flatTone = -1;       // >= 0: the whole part in this tone, unlit
    int minTone = 1, maxTone = 5;
};

class Canvas {
public:
    Canvas(int w, int h);
    int W() const { return w; }
    int H() const { return h; }

    void Ellipse(double cx, double cy, double rx, double ry, Ramp ramp, Style s = {});
    // A tapered tube from (x0, y0) radius r0 to (x1, y1) radius r1, with round ends.
    void Capsule(double x0, double y0, double r0, double x1, double y1, double r1, Ramp ramp, Style s = {});
    void Polygon(const std::vector<Pt>& pts, Ramp ramp, Style s = {});
    void Rect(double x, double y, double rw, double rh, Ramp ramp, Style s = {});
    // Any shape given as a test, with a normal from its rim like a polygon.
    void Shape(const std::function<bool(double x, double y)>& inside, Ramp ramp, Style s = {});
    // Cuts pixels back to transparent.
    void Erase(const std::function<bool(double x, double y)>& inside);

    // Flat paint over the finished shading: a tone of a ramp, or any palette colour.
    void Paint(int x, int y, Ramp ramp, int tone);
    void PaintRgb(int x, int y, uint32_t rgb);
    // A small grid of characters; each character maps to a ramp tone through the legend, '.' is
    // left alone.
    struct Ink {
        char c;
        Ramp ramp;
        int tone;
    };
    // With asPart the stamp is a part of its own, in front of what is under it (crease lines
    // around it); otherwise it is detail paint on the part below.
    void Stamp(int x, int y, const std::vector<const char*>& rows, const std::vector<Ink>& legend,
               bool mirror = false, bool asPart = false);
    void Line(double x0, double y0, double x1, double y1, Ramp ramp, int tone);

    // Parts laid down between BeginGroup and EndGroup form one body (an arm, a head): no crease
    // lines between them, only against other parts.
    void BeginGroup();
    void EndGroup();

    bool Opaque(int x, int y) const;
    Image Render(bool outline = true) const;

private:
    struct Cell {
        int ramp = -1;
        int part = -1;
        float nx = 0, ny = 0, nz = 1;
        int paint = -1;       // ramp*8 + tone painted flat, or -1
        uint32_t rgb = 0;     // direct colour when paint == -2
    };
    struct Part {
        Style style;
        int group;
    };
    Cell& At(int x, int y) { return cells[size_t(y) * w + x]; }
    const Cell& At(int x, int y) const { return cells[size_t(y) * w + x]; }
    int NewPart(const Style& s);
    Cell* PaintCell(int x, int y);
    static void ShadeRound(Cell& c, Ramp ramp, int part, double dx, double dy, double r2, const Style& s);
    void RimFill(const std::function<bool(double, double)>& inside, Ramp ramp, const Style& s);

    int w, h;
    std::vector<Cell> cells;
    std::vector<Part> parts;
    int openGroup = -1;
};

// Packed pebbles on a jittered grid: the distances from a point to the nearest and the second
// nearest pebble centre, that pebble's id and centre. Cracks lie where f2 - f1 is small.
struct Pebble {
    double f1, f2;
    int id;
    double cx, cy;
};
Pebble NearestPebble(double x, double y, double cell = 7.0);

// Deterministic hash noise in [0, 1).
double Hash(int x, int y, int seed = 0);

}  // namespace art
