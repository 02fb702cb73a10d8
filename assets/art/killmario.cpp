// Kill Mario's art: a small plumber riding a lift above the lava, the horned reptile king on his
// bridge breathing fire, the fireball, the lava and bridge tiles and the fireball icon.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "art.h"
#include "canvas.h"

namespace art {

namespace {

constexpr double kTau = 6.283185307179586;

const std::vector<Canvas::Ink> kFireInks = {
    {'1', Fire, 1}, {'2', Fire, 2}, {'3', Fire, 3}, {'4', Fire, 4}, {'5', Fire, 5},
};

// The king's head in profile, by hand: crown, horns, a red mane, an angry eye over a long snout.
const std::vector<const char*> kKingHead = {
    ".................Z..Z..Z......................",
    "................zZ.zZ.zZ.....................",
    "................zYzzYzzY....jk...............",
    "................zYYzYYzYy..ijk...............",
    "...............yzzzzzzzzy.ijjh...............",
    "...............yYZZYZZYYyijjh................",
    "...............yyyyyyyyyyijhh...............k",
    "............3344444445533ijh............jk..",
    "..........334455555555443ih.........RSijjk...",
    ".........3445555555554444333.....RSSTijjh....",
    "........344555555554444433333..RSSTTSijh.....",
    "......33445555555444444333332RSTTTSSSRh......",
    ".....3344555555544444433333322RTTSSSRR.......",
    "....33445555544rrrr4333333332RTSSSRRr........",
    "...3344555544rrrrrrr333333322RSSSRRr.........",
    "..33445555rrrrr333333333333322RSSRRr.........",
    ".3344555443wwFp33333333333222RSSRr...........",
    "3344555433wwFFp3333333333222rRSSRr...........",
    "344555333owwppo333333333322rRSSRRr...........",
    "3455533333oooo33333333332222RSSSRr...........",
    "44553333333333333333333222rRSSRRr............",
    "455333333333333333333322222RSSRRr............",
    "4533p3333333333333333222222RSRRr.............",
    "453pp333333333333333222222rRSRRr.............",
    "45333333333333333332222222rRSRr..............",
    "4533333333333333322222222rRSRRr..............",
    "4433333333333322222222221rRSRr...............",
    "34333333332222222222211111RSRr...............",
    ".3332222222222222211111111RRr................",
    ".oooooooooooooooooooooo1111Rr................",
    ".k.k.k.k.k.k.k.k.o111111111r.................",
    ".kjkjkjkjkjkjkjkjoedddccc11..................",
    "..ooooooooooooooooddddcccb1..................",
    "...bcddddddddddddddcccccbb1..................",
    "....bbccdddddddddcccccbbb1...................",
    ".....bbbccccccccccccbbbb1....................",
    ".......bbbbbbbbbbbbbbb1......................",
};
const std::vector<Canvas::Ink> kKingInks = {
    {'1', Moss, 1}, {'2', Moss, 2}, {'3', Moss, 3}, {'4', Moss, 4}, {'5', Moss, 5}, {'o', Moss, 0}, {'a', Belly, 1}, {'b', Belly, 2}, {'c', Belly, 3}, {'d', Belly, 4}, {'e', Belly, 5}, {'h', Bone, 2}, {'i', Bone, 3}, {'j', Bone, 4}, {'k', Bone, 5}, {'y', Straw, 2}, {'Y', Straw, 3}, {'z', Straw, 4}, {'Z', Straw, 5}, {'r', Red, 1}, {'R', Red, 2}, {'S', Red, 3}, {'T', Red, 4}, {'f', Fire, 4}, {'F', Fire, 5}, {'p', Night, 0}, {'w', Bone, 5},
};

}  // namespace

// The hero, drawn by hand in the game's palette: red cap and shirt, blue overalls with gold
// buttons, white gloves, a big moustache. Standing, facing the king; or knocked tumbling backwards
// by the fireball, cap blown off, eyes crossed.
const std::vector<const char*> kHeroStanding = {
    "........aabbbbba........",
    "......abcddddddcb.......",
    ".....abcdeeeedddcb......",
    ".....bcdeeeeedddccb.....",
    "....abcddddddddcccbba...",
    "....abbbbbbbbbbbbbbbbbb.",
    "....hhh3445555iE4.......",
    "...hhhH3445555iE44......",
    "...hhH3244455555455.....",
    "...hhH32444445544555....",
    "....hh33444HHHHHH4553...",
    ".....h333HHHHHHHHHH33...",
    "......3333333222222.....",
    ".......22222222222......",
    "......cccbaaabcccc......",
    ".....cdddcbtsbcdddc.....",
    "....cdddccbtsbccdddc....",
    "...cdddcbsttsssbcdddc...",
    "...cddcbsttyssyssbcddc..",
    "...VWWbrsttssssssrbWWV..",
    "..VWWWVrsttsssssssrVWWV.",
    "..UVWVUrssssssssssrUVWU.",
    "...UVU.rsssssrsssssrUVU.",
    ".......rssssrrrssssr....",
    ".......rsssrq.qrsssr....",
    ".......rsssrq.qrsssr....",
    "......rrsssq...qsssrr...",
    "......qrrrq....qrrrrq...",
    "......qqqq.....qqqqq....",
    ".....MNNNM.....MNNNNM...",
    "....LMNNNNM...LMNNNNNM..",
    "....LMMMMMM...LMMMMMMM..",
    "....LLLLLL....LLLLLLL...",
};
const std::vector<const char*> kHeroTumbling = {
    "..abbba.................MNL.",
    ".acdddcba..............MNNNL",
    "abbbbbbbbbb.....VWV...MNNNML",
    "...............VWWWV.qMMMML.",
    "................UWVUrrqLLL..",
    ".................crsssrq....",
    "................cdrssssrq...",
    "......VWV.......cdrsstsssq..",
    ".....VWWWV.....cdrssttssrrq.",
    ".....UWVU.....cddbsyssssrq..",
    "......cdc....cddcbsssssrrq..",
    "......cddc..cdddbsysssrrq...",
    ".......cdccccddcbsssssrq....",
    "..hhhh..cddddddcbssssrrq....",
    ".hhhhhh..cddddcbsssrrrqq....",
    "hhh3444h.cdddcbtsssrrq..MNL.",
    "hhh34555hbccbbtsssrrqq.MNNNL",
    "hhE4E555hbbbaassrrrqqqMNNNML",
    "hh4E45552hbaa..rrqqq..MMMML.",
    "hhE4E5554h.......qq...LLLL..",
    ".hh44555552.................",
    ".hh3444HHHH2................",
    "..h334HHHHHH................",
    "...2333HHEEH................",
    "....22223EE.................",
    ".....2222...................",
};
const std::vector<Canvas::Ink> kHeroInks = {
    {'a', Red, 1}, {'b', Red, 2}, {'c', Red, 3}, {'d', Red, 4}, {'e', Red, 5}, {'q', Blue, 1}, {'r', Blue, 2}, {'s', Blue, 3}, {'t', Blue, 4}, {'u', Blue, 5}, {'1', Skin, 1}, {'2', Skin, 2}, {'3', Skin, 3}, {'4', Skin, 4}, {'5', Skin, 5}, {'W', Mist, 5}, {'V', Mist, 3}, {'U', Mist, 1}, {'L', Leather, 1}, {'M', Leather, 2}, {'N', Leather, 3}, {'h', Wood, 0}, {'H', Wood, 1}, {'E', Night, 0}, {'i', Bone, 5}, {'y', Straw, 5}, {'Y', Straw, 3}, {'k', Night, 3}, {'g', Stone, 4}, {'G', Stone, 3},
};

Image Hero(bool tumbling)
{
    const auto& rows = tumbling ? kHeroTumbling : kHeroStanding;
    Canvas c(static_cast<int>(std::string(rows[0]).size()), static_cast<int>(rows.size()));
    c.Stamp(0, 0, rows, kHeroInks);
    return c.Render();
}

// The lift the hero rides: a riveted iron girder, its deck lit along the top, on a narrower web.
Image HeroPlatform()
{
    const int w = 80, h = 14;
    Canvas c(w, h);
    Style iron;
    iron.bevel = 2;
    c.Rect(6, 8, w - 12, 5, Stone, Style{-0.25, 0.0, 1.5});
    c.Rect(1, 1, w - 2, 8, Stone, iron);
    Image img = c.Render();
    for (int x = 5; x < w - 4; x += 9) {
        img.Set(x, 4, kRamps[Stone][5]);
        img.Set(x, 5, kRamps[Stone][1]);
    }
    for (int x = 10; x < w - 8; x += 12)
        img.Set(x, 10, kRamps[Stone][4]);
    return img;
}

// The reptile king, facing left: crowned and horned, a spiked shell on his back, jaw shut (a) or
// thrown open with fire rolling out (b). He stands on the bridge with his feet on the bottom row;
// his mouth is at the height the fireballs fly (screen y 250 to 266).
Image ReptileKing(bool breathing)
{
    const int w = 104, h = 104;
    Canvas c(w, h);
    Style far;
    far.bias = -0.3;
    // Far leg and arm.
    c.BeginGroup();
    c.Capsule(56, 86, 8.0, 50, 98, 7.0, Moss, far);
    c.Ellipse(45, 99.5, 9.0, 4.0, Moss, far);
    c.EndGroup();
    c.Capsule(44, 64, 6.0, 28, 76, 5.0, Moss, far);
    // Shell with a row of bone spikes, and its pale rim showing on the near side.
    Style shell;
    shell.noise = 0.15;
    c.Ellipse(74, 58, 27.0, 33.0, Belly, {});
    c.Ellipse(78, 58, 24.0, 30.0, Shell, shell);
    for (int i = 0; i < 5; ++i) {
        const double a = -2.1 + i * 0.55;
        const double bx = 78 + std::cos(a) * 22, by = 58 + std::sin(a) * 28;
        const double tx = 78 + std::cos(a) * 32, ty = 58 + std::sin(a) * 38;
        c.Polygon({{bx - std::sin(a) * 4.5, by + std::cos(a) * 4.5}, {tx, ty}, {bx + std::sin(a) * 4.5, by - std::cos(a) * 4.5}},
                  Bone, {});
    }
    // Body, neck, belly plates, near leg.
    c.BeginGroup();
    c.Ellipse(50, 68, 20.0, 27.0, Moss, {});
    c.Capsule(34, 50, 10.0, 46, 60, 13.0, Moss, {});
    c.EndGroup();
    c.Ellipse(40, 74, 11.0, 19.0, Belly, {});
    for (int y = 62; y < 92; y += 6)
        c.Line(31, y, 48, y + 1, Belly, 1);
    c.BeginGroup();
    c.Capsule(62, 86, 9.0, 64, 97, 8.0, Moss, {});
    c.Ellipse(58, 99.5, 11.0, 4.5, Moss, {});
    c.EndGroup();
    // The head; opening the jaw drops its lower half and lets the fire out.
    std::vector<const char*> head(kKingHead.begin(), kKingHead.begin() + 31);
    if (breathing) {
        const std::vector<const char*> mouth = {
            "FFFfrrrrrrrrrrrrrrrrrrrrrr1111Rr",
            "FFFFFfRRRRRRRRRRRRRRRRRRRrr111r.",
            "FFFFFFfRRRRRRRRRRRRRRRRRRrr111..",
            "FFFFFFfRRRRRRRRRRRRRRRRRRrr111..",
            "FFFFFfrrrrrrrrrrrrrrrrrrrrr11...",
            "FFFfrrrrrrrrrrrrrrrrrrrr11111...",
        };
        head.insert(head.end(), mouth.begin(), mouth.end());
    }
    head.insert(head.end(), kKingHead.begin() + 31, kKingHead.end());
    c.Stamp(0, 24, head, kKingInks, false, true);
    if (breathing) {
        // Fire rolling out over the lower lip.
        Style fire;
        fire.bias = 0.25;
        c.BeginGroup();
        c.Ellipse(6, 58, 6.5, 6.0, Fire, fire);
        c.Ellipse(3, 52, 3.0, 3.5, Fire, fire);
        c.Ellipse(4, 65, 3.5, 2.8, Fire, fire);
        c.EndGroup();
        Style core;
        core.flatTone = 5;
        c.Ellipse(4.5, 58, 3.0, 3.0, Fire, core);
    }
    // Near arm reaching forward, claws out.
    c.BeginGroup();
    c.Capsule(54, 66, 6.5, 36, 80, 5.5, Moss, {});
    c.Ellipse(32, 82, 5.5, 4.5, Moss, {});
    c.EndGroup();
    for (auto p : {std::pair<int, int>{27, 82}, {28, 85}, {32, 87}})
        c.Paint(p.first, p.second, Bone, 5);
    for (int x : {36, 41, 50, 55})
        c.Paint(x, 103, Bone, 5);
    return c.Render();
}

// A fireball flying left: a white-hot head with flame tongues streaming behind it.
const std::vector<const char*> kFireball = {
    ".......2222.........22222...",
    ".....22333322....2233332....",
    "....2344444332222344332.....",
    "...234555554443333332.......",
    "..23455555555444444333222222",
    ".2345555555555444444443333..",
    ".234555555555555544444444433",
    ".234555555555555544444333322",
    ".2345555555555554444444333..",
    "..23455555555544444433322222",
    "...234555555444433333222....",
    "....23444444332222344332....",
    ".....22333322.....2233332...",
    ".......2222.........222222..",
};

Image Fireball()
{
    Canvas c(28, 14);
    c.Stamp(0, 0, kFireball, kFireInks);
    return c.Render();
}

// Lava, tiled along the bottom edge: a molten surface under a broken dark crust, seamless every
// 64 pixels (every wave is a whole number of periods). Drawn opaque over black, so above the
// surface it is black.
Image Lava()
{
    const int w = 64, h = 44;
    Image img(w, h, 0x000000);
    auto wave = [](double x, double y, int k, double phase) {
        return std::sin(kTau * (k * x / 64.0) + y * 0.45 + phase);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double surface = 8 + 2.0 * std::sin(kTau * x / 64.0) + 1.2 * std::sin(kTau * 3 * x / 64.0 + 1.0);
            if (y < surface)
                continue;
            const double depth = y - surface;
            // Heat: bright in the flowing veins, darker under the crust plates.
            const double heat = wave(x, y, 2, 0.0) * 0.5 + wave(x, -y * 0.7, 3, 1.7) * 0.35 +
                                wave(x, y * 1.6, 5, 4.1) * 0.25 + (Hash(x, y, 7) - 0.5) * 0.25;
            int tone = heat > 0.55 ? 5 : heat > 0.1 ? 4 : heat > -0.35 ? 3 : heat > -0.7 ? 2 : 1;
            if (depth < 1)
                tone = 5;  // the glowing lip of the surface
            else if (depth < 2.5)
                tone = std::max(tone, 4);
            if (y > 34)
                tone = std::max(1, tone - 1);
            img.Set(x, y, kRamps[Fire][tone]);
        }
    // Bubbles breaking the surface.
    const int bubbles[][3] = {{14, 14, 2}, {41, 17, 3}, {56, 12, 1}};
    for (auto& b : bubbles)
        for (int dy = -b[2]; dy <= b[2]; ++dy)
            for (int dx = -b[2]; dx <= b[2]; ++dx) {
                const int d2 = dx * dx + dy * dy;
                if (d2 <= b[2] * b[2])
                    img.Set(b[0] + dx, b[1] + dy, kRamps[Fire][d2 >= b[2] * b[2] - 1 ? 1 : dx + dy < 0 ? 5 : 3]);
            }
    return img;
}

// The king's bridge, tiled from x 400: a plank deck on an iron girder with a truss below, seamless
// every 40 pixels. Opaque over black.
Image Bridge()
{
    const int w = 40, h = 30;
    Image img(w, h, 0x000000);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < w; ++x) {
            int tone = y == 0 ? 5 : y == 1 ? 4 : y >= 8 ? 1 : 3;
            if ((x == 0 || x == 20) && y > 0)
                tone = 0;  // plank seams
            else if ((x == 1 || x == 21) && y > 0 && y < 8)
                tone = 4;
            if (tone == 3 && (x * 7 + y * 3) % 13 == 0)
                tone = 2;
            img.Set(x, y, kRamps[Wood][tone]);
        }
    for (int y = 10; y < 15; ++y)
        for (int x = 0; x < w; ++x)
            img.Set(x, y, kRamps[Stone][y == 10 ? 4 : y == 14 ? 1 : 2]);
    for (int x = 4; x < w; x += 10) {
        img.Set(x, 12, kRamps[Stone][5]);
        img.Set(x, 13, kRamps[Stone][0]);
    }
    // Truss: an X in each half tile.
    for (int y = 15; y < h; ++y) {
        const int t = y - 15;
        for (int base : {0, 20}) {
            for (int k = 0; k < 2; ++k) {
                const int xa = base + t * 20 / 15 + k, xb = base + 19 - t * 20 / 15 - k;
                img.Set(xa % w, y, kRamps[Stone][k ? 1 : 3]);
                img.Set((xb + w) % w, y, kRamps[Stone][k ? 1 : 3]);
            }
        }
    }
    return img;
}

// One fireball still to throw: a small flame, 20 pixels wide so the icons 40 apart stand clear.
const std::vector<const char*> kFlame = {
    ".........2..........",
    "........22..........",
    "........232.........",
    ".......2332.........",
    ".......23432....2...",
    "......234432...22...",
    "......2344432..232..",
    ".....23444432.2332..",
    "....233445432.23432.",
    "....234455432234432.",
    "...23344555432344432",
    "...23445555443344432",
    "..223445555544444432",
    "..234455555544454432",
    ".2234455555554554432",
    ".2344555555555554432",
    ".2344555555555554432",
    ".2344555555555544321",
    ".2334455555555443321",
    "..234445555555443321",
    "..22344455555443321.",
    "...2233444444433221.",
    "....22333333333221..",
    "......2222222222....",
};

Image FireIcon()
{
    Canvas c(20, 24);
    c.Stamp(0, 0, kFlame, kFireInks);
    return c.Render();
}

}  // namespace art
