#include "tests/robot/minigame_robot.h"

#include <algorithm>
#include <cmath>

#include "core/timer.h"
#include "tests/harness/pixels.h"

struct MinigameRobot::Art {
    BITMAP* lava = nullptr;
    BITMAP* platform = nullptr;
    BITMAP* mario = nullptr;
    BITMAP* fire = nullptr;
    BITMAP* arrow = nullptr;
    BITMAP* disk = nullptr;
    double needleOffset = 0;  // the needle's angle in the image as stored

    ~Art()
    {
        for (BITMAP* b : {lava, platform, mario, fire, arrow, disk})
            if (b)
                destroy_bitmap(b);
    }
};

namespace {
// Kill Mario's fixed geometry: the fireball flies with its top at y 250 and is 14 high, Mario stands at
// x 140 and is 24 wide, 33 high. The fireball's box meets Mario's while its left edge is between 112
// and 164 and Mario's feet (the platform's top) between 250 and 297.
const double kLaunchX = 480, kMarioMidX = 138, kPastMarioX = 100;
const double kHitFeetY = 273.5, kHitTolerance = 12;
const double kPlatformTop = 100, kPlatformBottom = 400;

bool IsMask(int c) { return c == makecol32(255, 0, 255); }

// The share of the image's unmasked pixels (every step-th in each direction) that the frame shows
// unchanged at (x, y); pixels off the frame count as different.
double Match(BITMAP* frame, BITMAP* img, int x, int y, int step = 2, int maxCols = 1 << 20)
{
    const PixelReader imgPixel(img), framePixel(frame);
    int same = 0, total = 0;
    const int cols = std::min(img->w, maxCols);
    for (int j = 0; j < img->h; j += step)
        for (int i = 0; i < cols; i += step) {
            const int c = imgPixel(i, j);
            if (IsMask(c))
                continue;
            ++total;
            const int fx = x + i, fy = y + j;
            if (fx >= 0 && fy >= 0 && fx < frame->w && fy < frame->h && framePixel(fx, fy) == c)
                ++same;
        }
    return total ? double(same) / total : 0.0;
}

// The needle (red shaft, gold tip) seen from the disk's centre at (240, 240), in 1/256 turns
// clockwise from straight up; -1 when too little of it shows.
double NeedleAngle(BITMAP* frame)
{
    const PixelReader pixel(frame);
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 140; y < 340; ++y)
        for (int x = 140; x < 340; ++x) {
            const double dx = x + 0.5 - 240, dy = y + 0.5 - 240;
            if (dx * dx + dy * dy > 100.0 * 100.0)
                continue;
            const int c = pixel(x, y);
            const int r = getr32(c), g = getg32(c), b = getb32(c);
            const bool red = r > 150 && g < 120 && b < 100 && r - g > 80;
            const bool gold = r > 190 && g > 130 && g < 200 && b < 90;
            if (red || gold) {
                sx += dx;
                sy += dy;
                ++n;
            }
        }
    if (n < 40)
        return -1;
    double a = std::atan2(sx / n, -sy / n) * 128.0 / M_PI;
    return a < 0 ? a + 256 : a;
}
}  // namespace

MinigameRobot::MinigameRobot(Goal g, int actionKey) : goal(g), key(actionKey) {}

MinigameRobot::~MinigameRobot()
{
    if (holding)
        ::key[key] = 0;
    delete art;
}

bool MinigameRobot::LoadArt()
{
    if (!artTried) {
        artTried = true;
        Art* a = new Art;
        a->lava = load_bitmap("lava.bmp", nullptr);
        a->platform = load_bitmap("marioplat.bmp", nullptr);
        a->mario = load_bitmap("mario1.bmp", nullptr);
        a->fire = load_bitmap("fire.bmp", nullptr);
        a->arrow = load_bitmap("arrow.bmp", nullptr);
        a->disk = load_bitmap("disk.bmp", nullptr);
        if (a->lava && a->platform && a->mario && a->fire && a->arrow && a->disk) {
            BITMAP* scratch = create_bitmap(640, 480);
            clear_to_color(scratch, makecol(0, 0, 0));
            rotate_sprite(scratch, a->disk, 240 - a->disk->w / 2, 240 - a->disk->h / 2, 0);
            a->needleOffset = NeedleAngle(scratch);
            destroy_bitmap(scratch);
            art = a;
        } else {
            delete a;
        }
    }
    return art != nullptr;
}

double MinigameRobot::ReadDiskAngle(BITMAP* frame)
{
    if (!LoadArt())
        return -1;
    const double a = NeedleAngle(frame);
    if (a < 0)
        return -1;
    return std::fmod(a - art->needleOffset + 512.0, 256.0);
}

int MinigameRobot::ReadPlatformY(BITMAP* frame)
{
    if (!LoadArt())
        return -1;
    // Columns left of Mario (x 100 to 139) show only the platform, save a passing fireball.
    const PixelReader pixel(frame);
    const int col = 4, key0 = getpixel(art->platform, col, 0);
    for (int y = 40; y + art->platform->h <= 480; ++y)
        if (pixel(100 + col, y) == key0 && Match(frame, art->platform, 100, y, 1, 40) >= 0.85)
            return y;
    return -1;
}

MinigameRobot::Screen MinigameRobot::Classify(BITMAP* frame)
{
    if (Match(frame, art->lava, 0, 480 - art->lava->h, 3) >= 0.9)
        return KILL_MARIO;
    const int arrowY = 240 - art->arrow->h / 2;
    if (Match(frame, art->arrow, 400, arrowY, 3) >= 0.9 || Match(frame, art->arrow, 380, arrowY, 3) >= 0.9)
        return STOP_THE_DISK;
    return OTHER;
}

void MinigameRobot::ForgetGame()
{
    platY = -1;
    platDir = 0;
    platSpeed = 0;
    fireballClearAt = -1;
    diskPressed = false;
    diskLast = -1;
    diskTurn = 0;
    diskReadings = 0;
}

void MinigameRobot::OnFlip()
{
    BITMAP* frame = screen;
    const Screen now = frame && LoadArt() ? Classify(frame) : OTHER;
    if (holding) {  // a press lasts one flip
        ::key[key] = 0;
        holding = false;
    }
    if (now == OTHER) {
        if (seen != OTHER)
            ForgetGame();
        seen = OTHER;
        return;
    }
    if (now != seen) {
        ForgetGame();
        ++games;
    }
    seen = now;
    // Frame n shows the state stepped at the previous flip; the press is seen by the pass after this
    // flip, whose state is stepped to the clock as it stands now.
    const double stateTime = curFlipTime / 1000.0, nextTime = gameClock.load() / 1000.0;
    const bool press = now == KILL_MARIO ? PlayKillMario(frame, stateTime, nextTime)
                                         : PlayStopTheDisk(frame, stateTime, nextTime);
    if (press && !(::key[key])) {
        ::key[key] = 1;
        holding = true;
        ++presses;
    }
}

double MinigameRobot::PlatformAt(double t) const
{
    double y = platY + platDir * platSpeed * (t - platT);
    for (int i = 0; i < 16; ++i) {
        if (y > kPlatformBottom)
            y = 2 * kPlatformBottom - y;
        else if (y < kPlatformTop)
            y = 2 * kPlatformTop - y;
        else
            break;
    }
    return y;
}

bool MinigameRobot::PlayKillMario(BITMAP* frame, double stateTime, double nextTime)
{
    const int py = ReadPlatformY(frame);
    if (py < 0)
        return false;
    if (platY >= 0) {
        const int dir = py > platY ? 1 : py < platY ? -1 : platDir;
        if (dir != platDir) {
            runY = platY;
            runT = platT;
            platDir = dir;
        }
        if (stateTime - runT >= 0.06 && platDir != 0)
            platSpeed = std::fabs(py - runY) / (stateTime - runT);
    } else {
        runY = py;
        runT = stateTime;
    }
    platY = py;
    platT = stateTime;

    if (Match(frame, art->mario, 140, py - art->mario->h) < 0.7)
        return false;  // knocked off, or hidden behind a fireball
    int icons = 0;
    for (int i = 0; i < 3; ++i)
        if (Match(frame, art->fire, 500 + 40 * i, 10) >= 0.8)
            ++icons;
    if (icons == 0 || platSpeed <= 0 || platDir == 0 || nextTime < fireballClearAt)
        return false;

    const double fireballSpeed = platSpeed + 350;
    const double feet = PlatformAt(nextTime + (kLaunchX - kMarioMidX) / fireballSpeed);
    const bool go = goal == WIN ? std::fabs(feet - kHitFeetY) <= kHitTolerance
                                : feet <= kPlatformTop + 75;
    if (go)
        fireballClearAt = nextTime + (kLaunchX - kPastMarioX) / fireballSpeed + 0.05;
    return go;
}

bool MinigameRobot::PlayStopTheDisk(BITMAP* frame, double stateTime, double nextTime)
{
    if (Match(frame, art->arrow, 380, 240 - art->arrow->h / 2, 3) >= 0.9)
        diskPressed = true;  // stopped: the arrow has moved up to the disk
    if (diskPressed)
        return false;
    const double a = ReadDiskAngle(frame);
    if (a < 0)
        return false;
    if (diskLast < 0) {
        diskT0 = stateTime;
        diskTurn = 0;
    } else {
        diskTurn += std::fmod(a - diskLast + 512.0, 256.0);  // it only turns forwards
    }
    diskLast = a;
    if (++diskReadings < 3 || stateTime - diskT0 < 0.03)
        return false;

    const double speed = diskTurn / (stateTime - diskT0);
    const double step = speed * (nextTime - stateTime);
    const double next = a + step;  // the angle the next pass tests
    // The whole angles -8 to 13 win; aim at the middle with room for a frame's step and the reading.
    const double centre = goal == WIN ? 3.0 : -125.0;
    const double half = std::clamp(step / 2 + 1, 5.5, 9.5);
    const double off = std::fmod(next - centre + 384.0, 256.0) - 128.0;
    const bool go = std::fabs(off) <= half;
    if (go)
        diskPressed = true;
    return go;
}
