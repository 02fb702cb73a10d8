// The contact sheet and the screen mock-ups used to judge the art in place.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art.h"

namespace art {

namespace {

// Magenta shown as a light checkerboard, as an image editor shows transparency.
Image OnChecker(const Image& img)
{
    Image out(img.w, img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint32_t c = img.At(x, y);
            // The squares are 6 pixels wide: at (7, 3) the sum is 1 + 0, odd, so the lighter grey
            // shows. Checkering before the sheet scales by 2 makes them 12 wide there.
            out.Set(x, y, c != kMagenta ? c : ((x / 6 + y / 6) % 2 ? 0x9a9aa6 : 0x7c7c88));
        }
    return out;
}

// The pointer reaches into the caller's list and lasts only as long as that list stays unchanged.
// Apart from hillbg.bmp, the scenes use the result without a test, so the list must hold the names
// they ask for.
const Image* Find(const std::vector<Asset>& assets, const std::string& file)
{
    for (const Asset& a : assets)
        if (a.file == file)
            return &a.image;
    return nullptr;
}

}  // namespace

// Works in two passes, since the sheet's height is known only once the last shelf is laid out.
// places runs parallel to assets.
Image ContactSheet(const std::vector<Asset>& assets)
{
    const int scale = 2, pad = 16, labelH = 30, maxW = 1320;
    // Shelf layout: left to right, a new shelf when the row is full.
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = pad, y = pad + 40, shelf = 0;
    for (const Asset& a : assets) {
        // The wider of picture and file name sets the cell, so a long name can't run into its
        // neighbour. A picture 590 wide needs 1180 + 16 = 1196, so it wraps once x is past 124.
        const int cw = std::max(a.image.w * scale, TextWidth(a.file, 2)) + pad;
        if (x + cw > maxW) {
            x = pad;
            y += shelf + labelH + pad;
            shelf = 0;
        }
        places.push_back({x, y});
        x += cw;
        shelf = std::max(shelf, a.image.h * scale);
    }
    // The loop adds a shelf's height only when it wraps, so the last row's is added here.
    Image sheet(maxW, y + shelf + labelH + pad, 0x24242c);
    DrawText(sheet, pad, pad, "PEBBLEKNOT ART - " + std::to_string(assets.size()) + " IMAGES, SHOWN AT 2X", 0xe8e8f0, 3);
    for (size_t i = 0; i < assets.size(); ++i) {
        const Asset& a = assets[i];
        sheet.Draw(OnChecker(a.image).Scaled(scale), places[i].x, places[i].y, false);
        // Labels hang from each picture's own bottom edge, not the shelf's. The size starts 21
        // pixels below the picture, inside the 30 kept by labelH.
        const int ly = places[i].y + a.image.h * scale + 4;
        DrawText(sheet, places[i].x, ly, a.file, 0xf0f0f8, 2);
        char size[32];
        std::snprintf(size, sizeof size, "%dX%d", a.image.w, a.image.h);
        DrawText(sheet, places[i].x, ly + 17, size, 0xa0a0b0, 1);
    }
    return sheet;
}

namespace {

// A wave of period 1280 with y growing downward: the dip is 460 at x = 0, the crest 340 at x =
// 640.
int HillY(int x)
{
    const double angle = x * (6.283185307179586 / 1280.0) - 1.5707963267948966;
    return 400 - static_cast<int>(60.0 * std::sin(angle));
}
// Takes the sign of the ground's slope and is zero at dips and crests. At x = 320, where the
// ground climbs to the right, it gives -9.
double HillTilt(int x) { return -9.0 * std::sin(x * (6.283185307179586 / 1280.0)); }

Image TrollRunScene(const std::vector<Asset>& as, int s, bool attack, int smashedAt)
{
    Image scr(640, 480);
    for (int i = 0; i < 480; ++i) {
        const double t = i / 480.0;
        const int r = 192 - int(t * (192 - 180)), g = 229 - int(t * (229 - 205)), b = 229 - int(t * (229 - 222));
        scr.Fill(0, i, 640, 1, uint32_t(r) << 16 | g << 8 | b);
    }
    const Image* hillbg = Find(as, "hillbg.bmp");
    // The far hills scroll at half the ground's speed: s = 1500 starts them at -750. The clamp
    // keeps a negative s from leaving a gap at the left.
    int start = -(s / 2);
    if (start > 0)
        start = 0;
    for (int k = 0; hillbg && start + k * hillbg->w < 640; ++k)
        if (start + (k + 1) * hillbg->w > 0)
            scr.Draw(*hillbg, start + k * hillbg->w, 480 - hillbg->h);
    for (int x = 0; x < 640; ++x) {
        const int top = HillY(x + std::max(s, 0));
        for (int y = top; y < 480; ++y)
            scr.Set(x, y, y < top + 2 ? 0x008000 : uint32_t(200 - y / 10) << 8);
    }
    const Image* cloud = Find(as, "cloud.bmp");
    const int clouds[4][2] = {{520, 40}, {300, 150}, {90, 20}, {-60, 120}};
    for (auto& c : clouds)
        scr.Draw(*cloud, c[0], c[1]);
    const Image* flag = Find(as, "mgflag.bmp");
    // Flags stand two wave periods apart, within 2 pixels of a crest, so HillY(640) serves for
    // them all. At s = 1500 the first is drawn at x = 358.
    for (int f = 1918; f < s + 700; f += 2560)
        scr.Draw(*flag, f - s - 60, HillY(640) - flag->h + 1);
    const Image* p1 = Find(as, "peasant1.bmp");
    const Image* p2 = Find(as, "peasant2.bmp");
    const Image* p3 = Find(as, "peasant3.bmp");
    const int v = std::max(s, 0);
    // These are world positions; subtracting v makes them screen ones. The ground is sampled 30
    // pixels in, where the peasants' feet are, and 78 is their image height.
    const int walkers[] = {s + 300, s + 395, s + 470, s + 560};
    int n = 0;
    for (int wx : walkers) {
        const Image* img = n++ % 2 ? p2 : p1;
        scr.DrawRotated(*img, wx - v, HillY(wx + 30) - 78, HillTilt(wx + 30));
    }
    if (smashedAt)
        scr.DrawRotated(*p3, s + smashedAt - v, HillY(s + smashedAt + 30) - 78, HillTilt(s + smashedAt + 30));
    const Image* troll = Find(as, attack ? "troll3.bmp" : "troll1.bmp");
    // The troll stays at screen x 220 while the world moves. At s = 1500 the ground at 1775 is
    // 355, so his top edge is 279.
    scr.DrawRotated(*troll, 220, HillY(s + 275) - 76, HillTilt(s + 275));
    scr.Draw(*Find(as, "bar.bmp"), 420, 440, false);
    // Draws 23 segments of a possible 30, matching the fixed 76% text: k = 0 to 20 red, 21 and 22
    // green.
    for (int k = 0; 10 * k < 230 && k < 30; ++k)
        scr.Draw(*Find(as, k <= 20 ? "barred.bmp" : "bargreen.bmp"), 426 + 5 * k, 445, false);
    DrawText(scr, 585, 446, "76%", 0x006400, 2);
    DrawText(scr, 10, 12, "SCORE: 4816", 0x000000, 2);
    return scr;
}

Image KillMarioScene(const std::vector<Asset>& as, int platformY, int fireballX, bool breathing, bool fallen)
{
    Image scr(640, 480, 0x000000);
    const Image* lava = Find(as, "lava.bmp");
    for (int x = 0; x < 640; x += lava->w)
        scr.Draw(*lava, x, 480 - lava->h, false);
    const Image* bridge = Find(as, "bridge.bmp");
    for (int x = 400; x < 640; x += bridge->w)
        scr.Draw(*bridge, x, 300, false);
    for (int i = 1; i < 3; ++i)
        scr.Draw(*Find(as, "fire.bmp"), 500 + 40 * i, 10);
    const Image* plat = Find(as, "marioplat.bmp");
    scr.Draw(*plat, 100, platformY);
    const Image* king = Find(as, breathing ? "bowserb.bmp" : "bowsera.bmp");
    // Subtracting the height rests the king on y = 300, the bridge's top edge, in either pose.
    scr.Draw(*king, 500, 300 - king->h);
    const Image* hero = Find(as, "mario1.bmp");
    if (fallen)
        scr.Draw(*Find(as, "mario2.bmp"), 140, platformY - hero->h - 40);
    else
        scr.Draw(*hero, 140, platformY - hero->h);
    // A fireballX of -100 or less means no fireball.
    if (fireballX > -100)
        scr.Draw(*Find(as, "fireball.bmp"), fireballX, 250);
    DrawText(scr, 10, 10, "TIME: 734", 0xffffff, 2);
    return scr;
}

Image StopDiskScene(const std::vector<Asset>& as, double angle, bool pressed)
{
    Image scr(640, 480, 0x000000);
    const Image* disk = Find(as, "disk.bmp");
    scr.DrawRotated(*disk, 240 - disk->w / 2, 240 - disk->h / 2, angle);
    const Image* arrow = Find(as, "arrow.bmp");
    // Pressing moves the arrow 20 pixels left, towards the disk centred on (240, 240).
    scr.Draw(*arrow, pressed ? 380 : 400, 240 - arrow->h / 2);
    DrawText(scr, 10, 10, "TIME: 512", 0xffffff, 2);
    return scr;
}

Image MenuScene(const std::vector<Asset>& as)
{
    Image scr(640, 480, 0x000000);
    const Image* logo = Find(as, "logo.bmp");
    scr.Draw(*logo, 320 - logo->w / 2, 120, false);
    const char* items[] = {"NEW GAME", "????? ??????", "???? ??????", "QUIT"};
    for (int i = 0; i < 4; ++i) {
        const std::string t = items[i];
        DrawText(scr, 320 - TextWidth(t, 4) / 2, 260 + 40 * i, t, i == 0 ? 0xc8c8ff : 0x787878, 4);
    }
    return scr;
}

}  // namespace

// Each first member becomes a file name, to which main adds the folder and extension, so the names
// must stay unique.
std::vector<std::pair<std::string, Image>> Previews(const std::vector<Asset>& as)
{
    return {
        {"trollrun_running", TrollRunScene(as, 1500, false, 0)},
        {"trollrun_attack", TrollRunScene(as, 2240, true, 250)},
        {"trollrun_slope", TrollRunScene(as, 3005, false, 0)},
        {"killmario", KillMarioScene(as, 262, 300, true, false)},
        {"killmario_hit", KillMarioScene(as, 180, 120, false, true)},
        {"stopdisk", StopDiskScene(as, 0.0, false)},
        {"stopdisk_turned", StopDiskScene(as, 40.0, true)},
        {"menu", MenuScene(as)},
    };
}

}  // namespace art
