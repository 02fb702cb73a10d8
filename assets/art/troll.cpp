// The troll: a hunched stone troll with a mossy mane and a knotted club, running to the right.
// Frames 1 and 2 are the run (stride, then legs passing); 3 and 4 bring the club down in front,
// where the peasants are smashed, with the legs of 1 and 2.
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
    c.Capsule(l.hip.x, l.hip.y, 8.0, l.knee.x, l.knee.y, 6.0, TrollSkin, s);
    c.Capsule(l.knee.x, l.knee.y, 6.0, l.foot.x, l.foot.y - 3.5, 4.5, TrollSkin, s);
    // A broad flat foot with its toes forward.
    c.Ellipse(l.foot.x + 3.5, l.foot.y - 2.6, 8.0, 3.6, TrollSkin, s);
    c.EndGroup();
    const int fx = static_cast<int>(l.foot.x + 10), fy = static_cast<int>(l.foot.y - 2);
    c.Paint(fx, fy, Bone, 4);
    c.Paint(fx - 3, fy + 1, Bone, 3);
}

void DrawArm(Canvas& c, Pt shoulder, Pt elbow, Pt hand, double bias)
{
    Style s;
    s.bias = bias;
    c.BeginGroup();
    c.Capsule(shoulder.x, shoulder.y, 7.5, elbow.x, elbow.y, 5.5, TrollSkin, s);
    c.Capsule(elbow.x, elbow.y, 5.5, hand.x, hand.y, 4.5, TrollSkin, s);
    c.Ellipse(hand.x, hand.y, 5.5, 5.0, TrollSkin, s);
    c.EndGroup();
}

// The club from the grip towards its head: a thin grip swelling into a knotted head with a stone
// studded in it.
void DrawClub(Canvas& c, Pt grip, Pt head)
{
    const double dx = head.x - grip.x, dy = head.y - grip.y, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len, px = -uy, py = ux;
    Style s;
    c.BeginGroup();
    c.Capsule(grip.x - ux * 5, grip.y - uy * 5, 2.8, head.x - ux * 10, head.y - uy * 10, 5.5, Wood, s);
    c.Ellipse(head.x - ux * 4, head.y - uy * 4, 8.5, 8.5, Wood, s);
    c.Ellipse(head.x - ux * 3 + px * 6, head.y - uy * 3 + py * 6, 3.0, 3.0, Wood, s);
    c.Ellipse(head.x - ux * 9 - px * 6, head.y - uy * 9 - py * 6, 2.6, 2.6, Wood, s);
    c.EndGroup();
    c.Ellipse(head.x - ux * 3 - px * 2, head.y - uy * 3 - py * 2, 2.5, 2.5, Stone, {});
    // Grain along the shaft.
    for (int i = 6; i < len - 12; i += 5)
        c.Paint(static_cast<int>(grip.x + ux * i + px), static_cast<int>(grip.y + uy * i + py), Wood, 1);
}

// The head in profile, drawn by hand: mossy crown, pointed ear, heavy brow over a yellow eye, a
// bulbous nose and tusks jutting up from an under-bitten jaw. Tones 1 to 5 are the skin's, N/G/M/m/k
// the moss's, o the outline.
const std::vector<const char*> kHead = {
    "......NNNNNNNN................",
    "....NNGGGGGGNNNN..............",
    "...NGGGGGGGGGNNNM.............",
    "..NGGGNNNGGGNNNNMM............",
    ".NGGNNNNNNNNNNNMMMm...........",
    ".NGNNNNNNNNNMMmm4555..........",
    "NNNNNNNNNMMMmm455555..........",
    "NNMNNNMMMmmm4455555544........",
    "5MmMNMMmm44445555555444.......",
    "45kMMmm34444444444444444o.....",
    "345kMm34444441111114444o......",
    ".3452o344444443wyp1o44554o....",
    "..342o34444444411111o4555554..",
    "...32o3444444444433o455555554.",
    "....1o34444444443334o455555543",
    ".....o333444443333334o45555432",
    ".....o333333333333333o4444321.",
    ".....o3333333t333333to3222211.",
    "......o333333tt33333tto11111..",
    "......o2ooooottooooottoo......",
    ".......23333333333333333332...",
    ".......123333333333333333321..",
    "........12222222222222222221..",
    ".........112222222222222111...",
    "...........1111111111111......",
};
// While striking, the jaw drops open in a roar (replaces the head's rows from 17 on).
const std::vector<const char*> kRoar = {
    ".....o3333333t333333to3222211.",
    "......ooooooottoooooottoo1111.",
    "......orrrrrrrrrrrrrrrrro.....",
    "......orRRRRRRRRRRRRRRrro.....",
    "......o2oootttoooootttoo332...",
    ".......2333tt333333tt33333321.",
    "........12222222222222222221..",
    ".........112222222222222111...",
    "...........1111111111111......",
};

const std::vector<Canvas::Ink> kHeadInks = {
    {'o', TrollSkin, 0}, {'1', TrollSkin, 1}, {'2', TrollSkin, 2}, {'3', TrollSkin, 3}, {'4', TrollSkin, 4},
    {'5', TrollSkin, 5}, {'k', Moss, 0}, {'m', Moss, 1}, {'M', Moss, 2}, {'N', Moss, 3}, {'G', Moss, 4},
    {'w', Bone, 5}, {'t', Bone, 5}, {'y', Straw, 4}, {'p', Night, 0}, {'r', Red, 1}, {'R', Red, 2},
};

void DrawHead(Canvas& c, int x, int y, bool roaring)
{
    std::vector<const char*> rows = kHead;
    if (roaring) {
        rows.resize(17);
        rows.insert(rows.end(), kRoar.begin(), kRoar.end());
    }
    c.Stamp(x, y, rows, kHeadInks, false, true);
}

Image Draw(int frame)
{
    Canvas c(110, 76);
    const bool stride = frame == 1 || frame == 3;
    const bool attack = frame >= 3;
    const double bob = stride ? 0.0 : -2.0;  // the body rides higher as the legs pass

    const Leg farLeg = stride ? Leg{{46, 52 + bob}, {36, 62}, {27, 75}} : Leg{{47, 50 + bob}, {51, 61 + bob}, {43, 70 + bob}};
    const Leg nearLeg = stride ? Leg{{58, 52 + bob}, {68, 61}, {70, 75}} : Leg{{56, 50 + bob}, {59, 62 + bob}, {53, 75}};

    // Far arm: swings back while running, joins the near arm on the club while striking.
    if (attack)
        DrawArm(c, {58, 29 + bob}, {70, 33 + bob}, {frame == 3 ? 84.0 : 83.0, (frame == 3 ? 31 : 37) + bob}, -0.3);
    else
        DrawArm(c, {42, 30 + bob}, {34, 40 + bob}, {stride ? 30.0 : 36.0, 48 + bob}, -0.3);
    DrawLeg(c, farLeg, -0.3);

    if (!attack)
        DrawClub(c, {60, 27 + bob}, {22, 7 + bob});

    // Torso: a heavy hunched back and a round belly.
    c.BeginGroup();
    c.Ellipse(47, 38 + bob, 19.5, 17.0, TrollSkin, {});
    c.Ellipse(57, 44 + bob, 13.0, 10.5, TrollSkin, {});
    c.Ellipse(60, 29 + bob, 10.0, 8.0, TrollSkin, {});  // shoulder under the head
    c.EndGroup();
    // Moss grown over the hump.
    Style moss;
    moss.noise = 0.3;
    moss.maxTone = 4;
    moss.bias = -0.1;
    c.BeginGroup();
    c.Ellipse(42, 24 + bob, 13.0, 5.5, Moss, moss);
    c.Ellipse(31, 30 + bob, 5.0, 6.5, Moss, moss);
    c.Capsule(34, 28 + bob, 2.5, 35, 37 + bob, 1.5, Moss, moss);
    c.Capsule(44, 27 + bob, 2.0, 45, 32 + bob, 1.2, Moss, moss);
    c.EndGroup();
    // Pebbles stuck in the hide.
    c.Stamp(44, 34 + static_cast<int>(bob), {".s.", "sSs", ".s."}, {{'s', TrollSkin, 2}, {'S', TrollSkin, 4}});
    c.Stamp(36, 42 + static_cast<int>(bob), {"ss", "sS"}, {{'s', TrollSkin, 2}, {'S', TrollSkin, 4}});

    // Loincloth of hide with a belt and a bone buckle.
    c.Polygon({{34, 46 + bob}, {69, 46 + bob}, {71, 54 + bob}, {63, 59 + bob}, {57, 55 + bob}, {49, 61 + bob}, {39, 57 + bob}},
              Leather, {});
    Style belt;
    belt.bias = -0.15;
    c.Rect(34, 45 + bob, 36, 3, Leather, belt);
    c.Stamp(60, 45 + static_cast<int>(bob), {"bb", "bb", ".b"}, {{'b', Bone, 4}});
    DrawLeg(c, nearLeg, 0.0);

    DrawHead(c, attack ? 64 : 62, static_cast<int>((attack ? 7 : 5) + bob), attack);

    if (attack) {
        // The club comes down in front: mid-swing in frame 3, striking the ground in frame 4.
        if (frame == 3)
            DrawClub(c, {86, 30 + bob}, {103, 52});
        else
            DrawClub(c, {85, 38 + bob}, {99, 66});
        DrawArm(c, {54, 30 + bob}, {68, 37 + bob}, {frame == 3 ? 85.0 : 84.0, (frame == 3 ? 33 : 40) + bob}, 0.05);
    } else {
        // Near arm gripping the club at the shoulder.
        DrawArm(c, {53, 31 + bob}, {64, 41 + bob}, {60, 28 + bob}, 0.05);
    }
    Image img = c.Render();
    if (frame == 4) {
        // Dust thrown up where the club lands.
        const char* dust[] = {"..d...d..", ".d.....d.", "d.......d"};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; dust[r][i]; ++i)
                if (dust[r][i] == 'd')
                    img.Set(91 + i, 65 + r, Tone(Straw, 4));
    }
    return img;
}

}  // namespace

Image Troll(int frame) { return Draw(frame); }

}  // namespace art
