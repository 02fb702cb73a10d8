// The generated art as the game meets it: every image loads through SPRITE::LoadImage at a size the
// screens are laid out for, stands where they draw it, and keeps the mask colour for transparency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "core/sprite.h"
#include "tests/harness/harness.h"

namespace {

const Rgb kMagenta{255, 0, 255};
const Rgb kSentinel{1, 2, 3};  // never used by the art

std::string GamePath(const std::string& file) { return std::string(PK_GAME_DIR) + "/" + file; }

// An image's pixels as SPRITE draws them: loaded by LoadImage, copied opaque into back_buffer.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    const Rgb& At(int x, int y) const { return px[y * w + x]; }
    bool Clear(int x, int y) const { return At(x, y) == kMagenta; }
};

Picture Load(const std::string& file)
{
    SPRITE sprite;
    sprite.LoadImage(GamePath(file).c_str());
    Picture p;
    p.w = sprite.GetWidth();
    p.h = sprite.GetHeight();
    if (p.w == 0 || p.w > 640 || p.h > 480)
        return p;
    clear_to_color(back_buffer, makecol(kSentinel.r, kSentinel.g, kSentinel.b));
    sprite.DisplayXY(0, 0);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            p.px.push_back(PixelAt(back_buffer, x, y));
    return p;
}

class Art : public ::testing::Test {
protected:
    static void SetUpTestSuite() { HeadlessStart(); }
    void SetUp() override { HeadlessStart(); }
};

struct SizeRange {
    const char* file;
    int minW, maxW, minH, maxH;
    bool opaque;  // drawn with DisplayXY: every pixel is shown, so none may be the mask colour
};

// The sizes the screens are laid out for.
const SizeRange kSizes[] = {
    {"hillbg.bmp", 160, 640, 141, 240, false},   // its top must rise above the crests at y 340
    {"cloud.bmp", 60, 220, 30, 110, false},
    {"peasant1.bmp", 54, 66, 72, 84, false},     // about 60 x 78
    {"peasant2.bmp", 54, 66, 72, 84, false},
    {"peasant3.bmp", 54, 66, 72, 84, false},     // the same box as the walker
    {"bar.bmp", 157, 164, 20, 30, true},         // 30 segments 5 apart from (6, 5), left of the text at 585
    {"barred.bmp", 2, 5, 6, 15, true},
    {"bargreen.bmp", 2, 5, 6, 15, true},
    {"mgflag.bmp", 62, 120, 40, 140, false},     // the pole stands 60 pixels in
    {"troll1.bmp", 100, 120, 70, 82, false},     // about 110 x 76
    {"troll2.bmp", 100, 120, 70, 82, false},
    {"troll3.bmp", 100, 120, 70, 82, false},
    {"troll4.bmp", 100, 120, 70, 82, false},
    {"logo.bmp", 200, 600, 40, 130, true},       // at y 120, above the menu at 260
    {"mario1.bmp", 12, 40, 20, 48, false},
    {"mario2.bmp", 12, 48, 16, 48, false},
    {"marioplat.bmp", 64, 120, 6, 30, false},
    {"bowsera.bmp", 60, 140, 60, 160, false},
    {"bowserb.bmp", 60, 140, 60, 160, false},
    {"fireball.bmp", 8, 40, 6, 30, false},
    {"lava.bmp", 16, 640, 16, 80, true},
    {"bridge.bmp", 16, 240, 8, 60, true},
    {"fire.bmp", 8, 35, 8, 40, false},           // icons 40 apart
    {"disk.bmp", 180, 220, 180, 220, false},     // about 200 x 200
    {"arrow.bmp", 24, 140, 16, 80, false},
};

TEST_F(Art, EveryImageLoadsAtTheSizeItsScreenIsLaidOutFor)
{
    for (const SizeRange& s : kSizes) {
        SCOPED_TRACE(s.file);
        const Picture p = Load(s.file);
        ASSERT_GT(p.w, 0) << "did not load";
        EXPECT_GE(p.w, s.minW);
        EXPECT_LE(p.w, s.maxW);
        EXPECT_GE(p.h, s.minH);
        EXPECT_LE(p.h, s.maxH);
    }
}

// Magenta is transparent in masked drawing, so an image drawn opaque must not contain it, and no
// image may hold a near-magenta that would show as a pink fringe.
TEST_F(Art, MagentaOnlyWhereTransparentIsMeant)
{
    for (const SizeRange& s : kSizes) {
        SCOPED_TRACE(s.file);
        const Picture p = Load(s.file);
        int exact = 0, near = 0;
        for (const Rgb& c : p.px) {
            if (c == kMagenta)
                ++exact;
            else if (c.r > 200 && c.g < 70 && c.b > 200)
                ++near;
        }
        EXPECT_EQ(near, 0);
        if (s.opaque)
            EXPECT_EQ(exact, 0);
        else
            EXPECT_GT(exact, 0) << "a masked image with no transparent pixel";
    }
}

// Horizontal centre of the opaque pixels in the bottom `rows` rows, and whether the bottom row has
// any: the point where a figure meets the ground.
double FootCentre(const Picture& p, int rows, bool* bottomRowUsed)
{
    double sum = 0;
    int n = 0;
    *bottomRowUsed = false;
    for (int y = p.h - rows; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (!p.Clear(x, y)) {
                sum += x;
                ++n;
                if (y == p.h - 1)
                    *bottomRowUsed = true;
            }
    return n ? sum / n : -1;
}

int Opaque(const Picture& p, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += p.Clear(x, y) ? 0 : 1;
    return n;
}

TEST_F(Art, FiguresStandWhereTheRunPutsTheirFeet)
{
    // The run samples the hill 55 pixels into the troll's image and 30 into a peasant's, and draws
    // the image's bottom row just above it.
    const std::pair<const char*, double> feet[] = {
        {"troll1.bmp", 55}, {"troll2.bmp", 55}, {"troll3.bmp", 55}, {"troll4.bmp", 55},
        {"peasant1.bmp", 30}, {"peasant2.bmp", 30},
    };
    for (auto& f : feet) {
        SCOPED_TRACE(f.first);
        const Picture p = Load(f.first);
        bool bottom = false;
        const double centre = FootCentre(p, 4, &bottom);
        EXPECT_TRUE(bottom) << "the feet do not reach the bottom row";
        EXPECT_NEAR(centre, f.second, 12.0);
    }
    // The smashed peasant lies flat on the bottom rows of its box.
    const Picture smashed = Load("peasant3.bmp");
    bool bottom = false;
    FootCentre(smashed, 2, &bottom);
    EXPECT_TRUE(bottom);
    EXPECT_EQ(Opaque(smashed, 0, 0, smashed.w, smashed.h - 16), 0) << "the smashed peasant must lie flat";
    EXPECT_GT(Opaque(smashed, 0, smashed.h - 16, smashed.w, smashed.h), 150);
}

TEST_F(Art, TheClubComesDownInFrontOnlyWhenStriking)
{
    // In front of the troll and low down is where the peasants it smashes stand.
    for (const char* file : {"troll1.bmp", "troll2.bmp", "troll3.bmp", "troll4.bmp"}) {
        SCOPED_TRACE(file);
        const Picture p = Load(file);
        const int front = Opaque(p, 88, p.h / 2, p.w, p.h);
        if (std::string(file) >= "troll3")
            EXPECT_GT(front, 60) << "no club in front while striking";
        else
            EXPECT_LT(front, 10) << "something in front while running";
    }
    // The two running frames differ (legs in motion), and so do the two striking frames.
    const Picture a = Load("troll1.bmp"), b = Load("troll2.bmp"), c = Load("troll3.bmp"), d = Load("troll4.bmp");
    int runDiff = 0, strikeDiff = 0;
    for (int y = a.h / 2; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            runDiff += a.Clear(x, y) != b.Clear(x, y);
            strikeDiff += c.Clear(x, y) != d.Clear(x, y);
        }
    EXPECT_GT(runDiff, 100);
    EXPECT_GT(strikeDiff, 100);
}

TEST_F(Art, TheFarHillsTileWithoutASeam)
{
    const Picture p = Load("hillbg.bmp");
    ASSERT_GT(p.w, 0);
    // The silhouette's height at the left edge continues at the right edge.
    auto top = [&](int x) {
        for (int y = 0; y < p.h; ++y)
            if (!p.Clear(x, y))
                return y;
        return p.h;
    };
    EXPECT_LE(std::abs(top(0) - top(p.w - 1)), 2);
    // And row by row the two edges carry like colours.
    int unlike = 0;
    for (int y = 0; y < p.h; ++y) {
        const Rgb l = p.At(0, y), r = p.At(p.w - 1, y);
        if (std::abs(l.r - r.r) + std::abs(l.g - r.g) + std::abs(l.b - r.b) > 60)
            ++unlike;
    }
    EXPECT_LT(unlike, p.h / 10);
    // Its bottom row is solid: it sits on the screen's bottom edge.
    EXPECT_EQ(Opaque(p, 0, p.h - 1, p.w, p.h), p.w);
}

TEST_F(Art, TheLavaTilesWithoutASeam)
{
    const Picture p = Load("lava.bmp");
    int unlike = 0;
    for (int y = 0; y < p.h; ++y) {
        const Rgb l = p.At(0, y), r = p.At(p.w - 1, y);
        if (std::abs(l.r - r.r) + std::abs(l.g - r.g) + std::abs(l.b - r.b) > 120)
            ++unlike;
    }
    EXPECT_LT(unlike, p.h / 6);
}

TEST_F(Art, TheFlagPoleStandsSixtyPixelsInOnTheGround)
{
    const Picture p = Load("mgflag.bmp");
    ASSERT_GT(p.w, 60);
    int pole = 0;
    for (int y = 0; y < p.h; ++y)
        pole += p.Clear(60, y) ? 0 : 1;
    EXPECT_GT(pole, p.h * 3 / 4) << "column 60 should be the pole";
    EXPECT_GT(Opaque(p, 50, p.h - 1, 71, p.h), 8) << "the pole's foot must stand on the bottom row";
    // The cloth flies on the left of the pole.
    EXPECT_GT(Opaque(p, 0, 0, 58, p.h / 2), 600);
}

TEST_F(Art, TheHealthBarHoldsThirtySegments)
{
    const Picture bar = Load("bar.bmp"), red = Load("barred.bmp"), green = Load("bargreen.bmp");
    ASSERT_GT(bar.w, 0);
    EXPECT_EQ(red.w, green.w);
    EXPECT_EQ(red.h, green.h);
    // Segments 5 apart from (6, 5): the last one ends inside the frame, with a border left over.
    EXPECT_LE(6 + 29 * 5 + red.w, bar.w - 2);
    EXPECT_LE(5 + red.h, bar.h - 2);
    EXPECT_LE(420 + bar.w, 585) << "the bar must end before the percentage text";
}

TEST_F(Art, TheKingStandsOnHisBridgeAndBreathesAtTheFireballsHeight)
{
    for (const char* file : {"bowsera.bmp", "bowserb.bmp"}) {
        SCOPED_TRACE(file);
        const Picture p = Load(file);
        const int top = 300 - p.h;  // drawn at (500, 300 - height)
        EXPECT_GT(Opaque(p, 0, p.h - 1, p.w, p.h), 10) << "feet on the bottom row";
        // His snout reaches the left edge where the fireballs fly (screen y 250 up to 265).
        EXPECT_GT(Opaque(p, 0, 250 - top, 6, 266 - top), 10);
    }
}

TEST_F(Art, TheDiskIsRoundAndMarkedTowardsTheArrow)
{
    const Picture p = Load("disk.bmp");
    ASSERT_GT(p.w, 0);
    // Round: the corners are transparent, the centre and the middles of the edges are not.
    for (auto c : {std::pair<int, int>{2, 2}, {p.w - 3, 2}, {2, p.h - 3}, {p.w - 3, p.h - 3}})
        EXPECT_TRUE(p.Clear(c.first, c.second));
    EXPECT_FALSE(p.Clear(p.w / 2, p.h / 2));
    EXPECT_FALSE(p.Clear(p.w - 7, p.h / 2));
    EXPECT_FALSE(p.Clear(6, p.h / 2));
    // The mark is bold and bright on the right, where the arrow stands, and has no twin at the top,
    // the bottom or the left.
    auto saturation = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = p.At(x, y);
                const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
                n += hi - lo > 90 ? 1 : 0;
            }
        return n;
    };
    const int w = p.w, h = p.h, band = h / 4;
    const int mark = saturation(w - band, h / 2 - 20, w, h / 2 + 20);
    EXPECT_GT(mark, 400);
    EXPECT_LT(saturation(w / 2 - 20, 0, w / 2 + 20, band), mark / 10);
    EXPECT_LT(saturation(w / 2 - 20, h - band, w / 2 + 20, h), mark / 10);
    EXPECT_LT(saturation(0, h / 2 - 20, band, h / 2 + 20), mark / 10);
}

TEST_F(Art, TheArrowPointsLeft)
{
    const Picture p = Load("arrow.bmp");
    ASSERT_GT(p.w, 0);
    auto column = [&](int x) { return Opaque(p, x, 0, x + 1, p.h); };
    int first = 0;
    while (first < p.w && column(first) == 0)
        ++first;
    // A narrow point at the left, centred on the middle row; a broad head just behind it.
    EXPECT_LE(first, 3);
    EXPECT_LE(column(first), 6);
    int tipY = 0, n = 0;
    for (int y = 0; y < p.h; ++y)
        if (!p.Clear(first, y)) {
            tipY += y;
            ++n;
        }
    EXPECT_NEAR(double(tipY) / n, p.h / 2.0, 3.0);
    EXPECT_GT(column(first + p.w / 3), column(p.w - 4));
}

// Kill Mario's fairness with these boxes: its motion played frame by frame at 60 frames a second,
// launching one fireball at every frame of a whole platform cycle. A well-timed launch must hit and
// keep hitting for a window a player can aim for; most launches must miss.
struct Launches {
    int hits = 0, total = 0, longestRun = 0;
};

Launches PlayEveryLaunch(int level, SPRITE& hero, SPRITE& fireball)
{
    const double bonus = 4.0 * level, dt = 1.0 / 60.0;
    const double platformSpeed = 250 + bonus, fireSpeed = 600 + bonus;
    const int cycle = static_cast<int>(std::ceil(2 * 300 / platformSpeed / dt)) + 1;
    Launches out;
    int run = 0;
    for (int launch = 0; launch < cycle; ++launch) {
        double py = 100, ups = -platformSpeed, fx = 0;
        bool flying = false, hit = false;
        for (int frame = 0; frame < launch + 200 && !hit; ++frame) {
            // The pass: the platform turns at its bounds, the fireball in flight is tested, a press
            // launches one from x 480 ...
            if (static_cast<int>(py) >= 400)
                ups = -platformSpeed;
            if (static_cast<int>(py) <= 100)
                ups = platformSpeed;
            if (flying) {
                hit = Collision(&fireball, static_cast<int>(fx), 250, &hero, 140,
                                static_cast<int>(py) - hero.GetHeight());
                if (static_cast<int>(fx) < -fireball.GetWidth())
                    break;
            }
            if (frame == launch) {
                flying = true;
                fx = 480;
            }
            // ... and the flip moves everything on.
            py += ups * dt;
            if (flying)
                fx -= fireSpeed * dt;
        }
        ++out.total;
        out.hits += hit ? 1 : 0;
        run = hit ? run + 1 : 0;
        out.longestRun = std::max(out.longestRun, run);
    }
    return out;
}

TEST_F(Art, KillMarioIsFairWithTheseSprites)
{
    SPRITE hero, fireball;
    hero.LoadImage(GamePath("mario1.bmp").c_str());
    fireball.LoadImage(GamePath("fireball.bmp").c_str());
    ASSERT_GT(hero.GetWidth(), 0);
    ASSERT_GT(fireball.GetWidth(), 0);
    for (int level : {1, 15, 30}) {
        SCOPED_TRACE(level);
        const Launches l = PlayEveryLaunch(level, hero, fireball);
        const double share = double(l.hits) / l.total;
        std::printf("level %d: %d of %d launches hit (%.0f%%), longest window %d frames\n", level, l.hits, l.total,
                    share * 100, l.longestRun);
        EXPECT_GE(l.longestRun, 5) << "no window of at least 5 frames a player can aim for";
        EXPECT_GE(share, 0.08);
        EXPECT_LE(share, 0.40) << "a launch at a random moment hits too often";
    }
}

TEST_F(Art, TheContactSheetIsAPng)
{
    const std::string sheet = std::string(PK_GAME_DIR) + "/../art-contact-sheet.png";
    FILE* f = fopen(sheet.c_str(), "rb");
    ASSERT_NE(f, nullptr) << sheet;
    unsigned char sig[8] = {};
    EXPECT_EQ(fread(sig, 1, 8, f), 8u);
    fclose(f);
    const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(std::memcmp(sig, png, 8), 0);
}

}  // namespace
