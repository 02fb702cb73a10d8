// The peasants: angry villagers in straw hats marching left at the troll with pitchforks raised.
// Frames 1 and 2 walk (stride, then passing); frame 3 is one flattened by the club, lying on the
// ground in the same box. The feet meet the ground 30 pixels from the left edge.
#include <cmath>
#include <vector>

#include "art.h"
#include "canvas.h"

namespace art {

namespace {

struct Leg {
    Pt hip, knee, foot;
};

void DrawLeg(Canvas& c, const Leg& l, double bias)
{
    Style s;
    s.bias = bias;
    c.BeginGroup();
    c.Capsule(l.hip.x, l.hip.y, 3.6, l.knee.x, l.knee.y, 3.0, Blue, s);
    c.Capsule(l.knee.x, l.knee.y, 3.0, l.foot.x, l.foot.y - 3, 2.8, Blue, s);
    c.EndGroup();
    // A boot with its toe to the left, the way he walks.
    Style boot;
    boot.bias = bias;
    c.BeginGroup();
    c.Capsule(l.foot.x, l.foot.y - 4, 3.0, l.foot.x, l.foot.y - 2.5, 3.0, Leather, boot);
    c.Ellipse(l.foot.x - 2, l.foot.y - 2, 5.0, 2.6, Leather, boot);
    c.EndGroup();
}

void DrawArm(Canvas& c, Pt shoulder, Pt elbow, Pt hand, double bias)
{
    Style s;
    s.bias = bias;
    c.BeginGroup();
    c.Capsule(shoulder.x, shoulder.y, 3.4, elbow.x, elbow.y, 3.0, Red, s);
    c.Capsule(elbow.x, elbow.y, 3.0, hand.x, hand.y, 2.6, Red, s);
    c.EndGroup();
    c.Ellipse(hand.x, hand.y, 2.8, 2.8, Skin, s);
}

// A pitchfork from the butt of the shaft to the tines' base; the three tines point on beyond it.
void DrawFork(Canvas& c, Pt butt, Pt head)
{
    const double dx = head.x - butt.x, dy = head.y - butt.y;
    const double len = std::sqrt(dx * dx + dy * dy), ux = dx / len, uy = dy / len, px = -uy, py = ux;
    c.Capsule(butt.x, butt.y, 1.3, head.x, head.y, 1.3, Wood, {});
    Style iron;
    c.BeginGroup();
    c.Capsule(head.x - px * 4.5, head.y - py * 4.5, 1.0, head.x + px * 4.5, head.y + py * 4.5, 1.0, Stone, iron);
    for (int t = -1; t <= 1; ++t) {
        const double bx = head.x + px * 4.5 * t, by = head.y + py * 4.5 * t;
        c.Capsule(bx, by, 0.9, bx + ux * 8, by + uy * 8, 0.6, Stone, iron);
    }
    c.EndGroup();
}

// The head in profile facing left, by hand: s skin tones 1-5, h hair, e eye, m mouth, b brow.
const std::vector<const char*> kFace = {
    "...45555....",
    "..4555554...",
    ".455555543hh",
    "4555555543hh",
    "5bb55555433h",
    "5e555555433h",
    "4555555432hh",
    "45555554322h",
    ".4m55544322.",
    ".mm4444332..",
    "..4433332...",
    "...2222.....",
};
const std::vector<Canvas::Ink> kFaceInks = {
    {'1', Skin, 1}, {'2', Skin, 2}, {'3', Skin, 3}, {'4', Skin, 4}, {'5', Skin, 5}, {'h', Wood, 2},
    {'e', Night, 0}, {'b', Wood, 1}, {'m', Skin, 0},
};

void DrawHat(Canvas& c, double x, double y)
{
    Style straw;
    straw.noise = 0.25;
    c.BeginGroup();
    c.Ellipse(x + 1, y - 4, 6.5, 4.5, Straw, straw);   // crown
    c.Ellipse(x, y, 12.0, 2.6, Straw, straw);          // brim
    c.EndGroup();
    Style band;
    band.flatTone = 2;
    c.Rect(x - 5, y - 2.5, 12, 1.5, Red, band);
}

Image Walker(int frame)
{
    Canvas c(60, 78);
    const bool stride = frame == 1;
    const double bob = stride ? 0.0 : -1.0;

    const Leg back = stride ? Leg{{33, 55 + bob}, {37, 65}, {39, 77}} : Leg{{32, 54 + bob}, {31, 65 + bob}, {33, 75}};
    const Leg front = stride ? Leg{{29, 55 + bob}, {24, 65}, {22, 77}} : Leg{{29, 54 + bob}, {27, 65 + bob}, {28, 77}};

    // Far arm holds the shaft low, then the fork, the body, the near arm over it.
    DrawArm(c, {34, 33 + bob}, {37, 42 + bob}, {31, 45 + bob}, -0.3);
    DrawLeg(c, back, -0.3);
    DrawFork(c, {47, 52 + bob}, {9, 27 + bob});
    // Tunic: wide at the hem, belted with rope.
    Style tunic;
    c.Polygon({{24, 30 + bob}, {37, 30 + bob}, {40, 52 + bob}, {36, 57 + bob}, {26, 57 + bob}, {21, 52 + bob}}, Red, tunic);
    Style rope;
    rope.flatTone = 3;
    c.Rect(22, 45 + bob, 17, 2, Straw, rope);
    DrawLeg(c, front, 0.0);
    c.Stamp(24, 17 + static_cast<int>(bob), kFace, kFaceInks, false, true);
    DrawHat(c, 30, 17 + bob);
    DrawArm(c, {28, 33 + bob}, {24, 41 + bob}, {17, 38 + bob}, 0.05);
    return c.Render();
}

Image Smashed()
{
    Canvas c(60, 78);
    // The shaft snapped in two, lying on the ground.
    Style wood;
    c.Capsule(40, 75.5, 1.3, 57, 73.5, 1.3, Wood, wood);
    c.Capsule(3, 72, 1.3, 14, 75.5, 1.3, Wood, wood);
    // Flattened flat: boots splayed, the tunic a pancake, the hat squashed over the head.
    Style boot;
    c.Ellipse(48, 73.5, 5.0, 2.8, Leather, boot);
    c.Ellipse(41, 75, 4.5, 2.5, Leather, boot);
    c.Ellipse(33, 73.5, 12.0, 3.8, Blue, {});
    c.Ellipse(22, 73.0, 13.0, 4.5, Red, {});
    c.Ellipse(12, 74.0, 6.0, 3.2, Skin, {});
    c.Ellipse(29, 69.5, 2.8, 2.0, Skin, {});  // a hand sticking out
    Style straw;
    straw.noise = 0.25;
    c.Ellipse(10, 71.0, 9.5, 2.4, Straw, straw);
    // The fork's head, bent.
    Style iron;
    c.BeginGroup();
    c.Capsule(1.5, 70, 1.0, 1.5, 76, 1.0, Stone, iron);
    c.Capsule(1.5, 70, 0.8, 7, 67, 0.6, Stone, iron);
    c.Capsule(1.5, 76, 0.8, 6, 77, 0.6, Stone, iron);
    c.EndGroup();
    // A dizzy eye and a spatter of red.
    c.Stamp(10, 73, {"x.x", ".x.", "x.x"}, {{'x', Night, 0}});
    Image img = c.Render();
    const int splat[][2] = {{20, 68}, {24, 67}, {37, 68}, {16, 70}, {45, 69}, {30, 66}};
    for (auto& p : splat) {
        img.Set(p[0], p[1], Tone(Red, 3));
        img.Set(p[0] + 1, p[1], Tone(Red, 2));
    }
    return img;
}

}  // namespace

Image Peasant(int frame) { return frame == 3 ? Smashed() : Walker(frame); }

}  // namespace art
