/*
 * Turns shapes into shaded pixel art by way of a grid of cells. Drawing calls register a part and
 * overwrite the cells they cover, so the order of calls is the depth order and a higher part
 * number lies in front. Shapes store a normal in each cell, while the paint calls store a flat
 * colour over it. Render then reads the finished grid without changing it: it colours the cells,
 * darkens those that border a part in front, and lastly outlines the silhouette.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
// Light from the upper left and in front.
const double kLx = -0.55, kLy = -0.70, kLz = 0.62;
// The light vector is about 1.085 long, so Render divides by this to make the dot product with a
// unit normal a true cosine.
const double kLen = std::sqrt(kLx * kLx + kLy * kLy + kLz * kLz);

// A zero vector is left as it is, which avoids dividing by zero.
void Normalise(float& x, float& y, float& z)
{
    const float l = std::sqrt(x * x + y * y + z * z);
    if (l > 0) {
        x /= l;
        y /= l;
        z /= l;
    }
}
}  // namespace

// The arithmetic is unsigned, so negative coordinates and overflow wrap in a defined way. Keeping
// 24 bits and dividing by 2^24 means the result can reach 0 but not 1.
double Hash(int x, int y, int seed)
{
    uint32_t v = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    v = (v ^ (v >> 13)) * 1274126177u;
    v ^= v >> 16;
    return (v & 0xffffff) / double(0x1000000);
}

// Each grid cell holds one centre, jittered between 0.2 and 0.8 of its width. The centre in the
// point's own cell is at most about 1.13 cells away, and one two cells off is at least 1.2 away,
// so searching the 3 by 3 neighbourhood always finds the nearest.
Pebble NearestPebble(double x, double y, double cell)
{
    const int gx = static_cast<int>(std::floor(x / cell)), gy = static_cast<int>(std::floor(y / cell));
    Pebble p{1e9, 1e9, 0, 0, 0};
    for (int j = gy - 1; j <= gy + 1; ++j)
        for (int i = gx - 1; i <= gx + 1; ++i) {
            const double cx = (i + 0.2 + 0.6 * Hash(i, j, 11)) * cell, cy = (j + 0.2 + 0.6 * Hash(i, j, 12)) * cell;
            const double d = std::hypot(x - cx, y - cy);
            if (d < p.f1) {
                // The former nearest becomes the second nearest, so this must run before f1 is
                // overwritten.
                p.f2 = p.f1;
                p.f1 = d;
                p.id = i * 7919 + j;
                p.cx = cx;
                p.cy = cy;
            } else if (d < p.f2) {
                p.f2 = d;
            }
        }
    return p;
}

Canvas::Canvas(int width, int height) : w(width), h(height), cells(size_t(width) * height) {}

// The returned id is the part's index in parts, so ids rise with each call and double as depth.
// Outside a group a part is its own group.
int Canvas::NewPart(const Style& s)
{
    const int id = static_cast<int>(parts.size());
    parts.push_back({s, openGroup >= 0 ? openGroup : id});
    return id;
}

// Takes the index the next part will get. With three parts laid down, openGroup becomes 3 and the
// next two parts, 3 and 4, both carry group 3, a number no ungrouped part can share. Groups don't
// nest: a second call simply starts a new one.
void Canvas::BeginGroup() { openGroup = static_cast<int>(parts.size()); }

void Canvas::EndGroup() { openGroup = -1; }

// A cell of a rounded shape: its normal bulges out by how far (dx, dy) lies from the shape's spine.
void Canvas::ShadeRound(Cell& c, Ramp ramp, int part, double dx, double dy, double r2, const Style& s)
{
    // Resetting the cell drops flat paint left by whatever was drawn here before.
    c = Cell{};
    c.ramp = ramp;
    c.part = part;
    c.nx = float(dx * s.bulge);
    c.ny = float(dy * s.bulge);
    // The root is the height of a unit sphere above this point. As bulge falls to 0 the sideways
    // terms vanish and the added term keeps the normal facing front.
    c.nz = float(std::sqrt(std::max(0.0, 1.0 - r2)) + (1.0 - s.bulge));
    Normalise(c.nx, c.ny, c.nz);
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, Ramp ramp, Style s)
{
    const int part = NewPart(s);
    for (int y = std::max(0, int(cy - ry - 1)); y <= std::min(h - 1, int(cy + ry + 1)); ++y)
        for (int x = std::max(0, int(cx - rx - 1)); x <= std::min(w - 1, int(cx + rx + 1)); ++x) {
            // Pixels are sampled at their centres and scaled by the radii, so the edge lies at r2
            // = 1 whatever the proportions.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double r2 = dx * dx + dy * dy;
            if (r2 > 1.0)
                continue;
            ShadeRound(At(x, y), ramp, part, dx, dy, r2, s);
        }
}

void Canvas::Capsule(double x0, double y0, double r0, double x1, double y1, double r1, Ramp ramp, Style s)
{
    const int part = NewPart(s);
    const double vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
    const double rmax = std::max(r0, r1);
    const int xa = std::max(0, int(std::min(x0, x1) - rmax - 1)), xb = std::min(w - 1, int(std::max(x0, x1) + rmax + 1));
    const int ya = std::max(0, int(std::min(y0, y1) - rmax - 1)), yb = std::min(h - 1, int(std::max(y0, y1) + rmax + 1));
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // t is the pixel's place along the spine, and clamping it gives the round ends. From
            // (0, 0) radius 4 to (10, 0) radius 2, a pixel centre at x 5.5 has t 0.55 and is
            // tested against radius 2.9. When both ends coincide t stays 0, leaving a circle of
            // radius r0.
            double t = len2 > 0 ? ((px - x0) * vx + (py - y0) * vy) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double qx = x0 + t * vx, qy = y0 + t * vy, r = r0 + t * (r1 - r0);
            const double dx = (px - qx) / r, dy = (py - qy) / r;
            const double d2 = dx * dx + dy * dy;
            if (d2 > 1.0)
                continue;
            ShadeRound(At(x, y), ramp, part, dx, dy, d2, s);
        }
}

// Shared by polygons, rectangles and free shapes. The test is first sampled into a mask, then each
// inside pixel searches a square around it for the nearest outside pixel, so the cost grows with
// the square of the bevel.
void Canvas::RimFill(const std::function<bool(double, double)>& inside, Ramp ramp, const Style& s)
{
    const int part = NewPart(s);
    std::vector<char> mask(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask[size_t(y) * w + x] = inside(x + 0.5, y + 0.5) ? 1 : 0;
    const int reach = std::max(1, int(std::ceil(s.bevel)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!mask[size_t(y) * w + x])
                continue;
            // The nearest outside pixel gives the rim's distance and which way it faces.
            double best = 1e9, ox = 0, oy = 0;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    // Beyond the canvas the shape itself is asked, so one that runs off the edge
                    // gets no false rim there.
                    const bool out = xx < 0 || yy < 0 || xx >= w || yy >= h ? !inside(xx + 0.5, yy + 0.5)
                                                                            : !mask[size_t(yy) * w + xx];
                    if (!out)
                        continue;
                    const double d = std::sqrt(double(dx * dx + dy * dy));
                    // The strict comparison keeps the first of equally near pixels, and the scan
                    // runs from the top left, so ties turn the rim upwards, then left.
                    if (d < best) {
                        best = d;
                        ox = dx;
                        oy = dy;
                    }
                }
            Cell& c = At(x, y);
            c = Cell{};
            c.ramp = ramp;
            c.part = part;
            // Pixels deeper than the bevel keep the default normal, facing front. A bevel of 0 is
            // never divided by, since best is at least 1.
            if (best <= s.bevel && best < 1e9) {
                // k is the tilt, strongest at the rim: with bevel 3 it is about 0.83 at distance 1
                // and 0.17 at distance 3.
                const double k = 1.0 - (best - 0.5) / s.bevel;
                c.nx = float(ox / best * k);
                c.ny = float(oy / best * k);
                c.nz = float(1.0 - k * 0.6);
                Normalise(c.nx, c.ny, c.nz);
            }
        }
}

void Canvas::Polygon(const std::vector<Pt>& pts, Ramp ramp, Style s)
{
    auto inside = [&pts](double x, double y) {
        bool in = false;
        // Starting j at the last point closes the outline. With no points the loop never runs and
        // nothing is inside.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Pt& a = pts[i];
            const Pt& b = pts[j];
            // An edge counts only if its ends lie on different sides of y, so the division never
            // meets a level edge. An odd number of crossings means inside.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
    RimFill(inside, ramp, s);
}

void Canvas::Rect(double x, double y, double rw, double rh, Ramp ramp, Style s)
{
    // The far edges are excluded, so rectangles that share an edge don't overlap: x 1 with width 2
    // covers columns 1 and 2.
    RimFill([=](double px, double py) { return px >= x && px < x + rw && py >= y && py < y + rh; }, ramp, s);
}

void Canvas::Shape(const std::function<bool(double, double)>& inside, Ramp ramp, Style s) { RimFill(inside, ramp, s); }

void Canvas::Erase(const std::function<bool(double, double)>& inside)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside(x + 0.5, y + 0.5))
                At(x, y) = Cell{};
}

// The cell a flat paint goes into; an empty one becomes a detail part of its own, with no crease.
Canvas::Cell* Canvas::PaintCell(int x, int y)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return nullptr;
    Cell& c = At(x, y);
    if (c.ramp < 0) {
        Style detail;
        // Without this, paint spilling past a shape would darken the neighbouring cells as a part
        // in front.
        detail.crease = false;
        c.ramp = Stone;
        c.part = NewPart(detail);
    }
    return &c;
}

// Part and normal stay as they were, so the cell keeps its depth, but the ramp changes and with it
// the colour of any outline beside it.
void Canvas::Paint(int x, int y, Ramp ramp, int tone)
{
    Cell* c = PaintCell(x, y);
    if (!c)
        return;
    c->ramp = ramp;
    // Render undoes this with / 8 and % 8, so tone must stay below 8. Ramp value 2 with tone 5 is
    // stored as 21.
    c->paint = ramp * 8 + tone;
}

void Canvas::PaintRgb(int x, int y, uint32_t rgb)
{
    Cell* c = PaintCell(x, y);
    if (!c)
        return;
    c->paint = -2;
    c->rgb = rgb;
}

void Canvas::Stamp(int x, int y, const std::vector<const char*>& rows, const std::vector<Ink>& legend, bool mirror,
                   bool asPart)
{
    const int part = asPart ? NewPart(Style{}) : -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int len = static_cast<int>(std::string(rows[r]).size());
        for (int i = 0; i < len; ++i) {
            // Each row is mirrored within its own length, so rows of unequal length would not line
            // up when flipped.
            const char ch = rows[r][mirror ? len - 1 - i : i];
            for (const Ink& ink : legend)
                if (ink.c == ch) {
                    const int px = x + i, py = y + static_cast<int>(r);
                    Paint(px, py, ink.ramp, ink.tone);
                    // Paint clips for itself but At does not, hence the bounds test. The part is
                    // set after Paint because Paint gives empty cells a detail part, which this
                    // replaces.
                    if (asPart && px >= 0 && py >= 0 && px < w && py < h)
                        At(px, py).part = part;
                }
        }
    }
}

void Canvas::Line(double x0, double y0, double x1, double y1, Ramp ramp, int tone)
{
    // One step per pixel of the longer extent leaves no gaps. A line from (31, 62) to (48, 63)
    // takes 17 steps and paints 18 points. The minimum of 1 lets a single point through without
    // dividing by zero.
    const int steps = std::max(1, int(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))));
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        Paint(int(std::floor(x0 + (x1 - x0) * t)), int(std::floor(y0 + (y1 - y0) * t)), ramp, tone);
    }
}

bool Canvas::Opaque(int x, int y) const
{
    return x >= 0 && y >= 0 && x < w && y < h && At(x, y).ramp >= 0;
}

Image Canvas::Render(bool outline) const
{
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Cell& c = At(x, y);
            // Empty cells keep the magenta that Image starts with.
            if (c.ramp < 0)
                continue;
            int tone = 3;
            if (c.paint == -2) {
                img.Set(x, y, c.rgb);
            } else if (c.paint >= 0) {
                img.Set(x, y, kRamps[c.paint / 8][c.paint % 8]);
            } else {
                const Style& s = parts[c.part].style;
                if (s.flatTone >= 0) {
                    tone = s.flatTone;
                } else {
                    double v = (c.nx * kLx + c.ny * kLy + c.nz * kLz) / kLen + s.bias;
                    if (s.noise > 0)
                        v += (Hash(x, y, c.part) - 0.5) * s.noise;
                    // A surface facing front gives v of about 0.57, tone 3; a bias of -0.3 lowers
                    // it to 0.27, tone 2.
                    tone = v > 0.93 ? 5 : v > 0.70 ? 4 : v > 0.36 ? 3 : v > 0.0 ? 2 : 1;
                }
                // The clamp covers flatTone too, so with the default minTone a flatTone of 0 comes
                // out as 1.
                tone = std::clamp(tone, s.minTone, s.maxTone);
                img.Set(x, y, kRamps[c.ramp][tone]);
            }
            // A crease where a part in front covers this one.
            bool crease = false;
            const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& d : nb) {
                const int xx = x + d[0], yy = y + d[1];
                if (xx < 0 || yy < 0 || xx >= w || yy >= h)
                    continue;
                const Cell& o = At(xx, yy);
                // The line falls on the cell behind, never on the front part, and replaces flat
                // paint as well.
                if (o.ramp >= 0 && o.part > c.part && parts[o.part].style.crease &&
                    parts[o.part].group != parts[c.part].group)
                    crease = true;
            }
            if (crease) {
                img.Set(x, y, kRamps[c.ramp][0]);
                // Different materials meet with the darkest line; the same material with a soft one.
                for (auto& d : nb) {
                    const int xx = x + d[0], yy = y + d[1];
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h)
                        continue;
                    const Cell& o = At(xx, yy);
                    if (o.ramp >= 0 && o.part > c.part && o.ramp != c.ramp && parts[o.part].style.crease &&
                        parts[o.part].group != parts[c.part].group)
                        img.Set(x, y, kRamps[o.ramp][0]);
                }
            }
        }
    if (outline) {
        Image out = img;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The outline only fills empty cells, so a shape touching the canvas edge has none
                // on that side. Testing cells rather than drawn pixels keeps it one pixel thick.
                if (At(x, y).ramp >= 0)
                    continue;
                // The first filled neighbour decides the colour, the one above before the others.
                // Diagonals don't count, so corners stay open.
                const int nb[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
                for (auto& d : nb) {
                    const int xx = x + d[0], yy = y + d[1];
                    if (xx >= 0 && yy >= 0 && xx < w && yy < h && At(xx, yy).ramp >= 0) {
                        out.Set(x, y, kRamps[At(xx, yy).ramp][0]);
                        break;
                    }
                }
            }
        img = out;
    }
    return img;
}

}  // namespace art
