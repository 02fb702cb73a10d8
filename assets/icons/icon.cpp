// pkicon: the desktop icon, the troll mid-swing on a hill under the run's sky, on a rounded tile with
// transparent corners; drawn once at 256 pixels from the game's own art and reduced by area averaging.
//   pkicon <dir>   writes <dir>/pebbleknot-<size>.png for 16, 22, 24, 32, 48, 64, 128 and 256
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../art/art.h"
#include "platform/png/png.h"

namespace {

// Pixels start fully transparent. Because colour is premultiplied by alpha, pixels can be averaged
// channel by channel without transparent ones tinting the result.
struct Rgba {
    int w, h;
    std::vector<double> px;  // premultiplied r, g, b, a in 0..1, four per pixel
    Rgba(int width, int height) : w(width), h(height), px(size_t(width) * height * 4, 0.0) {}
    double* At(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }
};

// PNG stores straight alpha, so each colour is divided by its alpha again before being scaled to a
// byte.
bool WriteRgbaPng(const std::string& path, Rgba& img)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const double* p = img.At(x, y);
            const double a = p[3];
            // A pixel with zero alpha is written as black, which avoids dividing by zero; fmin
            // keeps rounding error from pushing a channel past 255.
            for (int c = 0; c < 3; ++c)
                raw.push_back(static_cast<uint8_t>(std::lround(a > 0 ? std::fmin(1.0, p[c] / a) * 255 : 0)));
            raw.push_back(static_cast<uint8_t>(std::lround(a * 255)));
        }
    }
    return WritePngRgba(path, img.w, img.h, raw.data());
}

// The 256-pixel picture: sky, far hills, the green hill and the troll, in the run's colours.
art::Image Scene()
{
    art::Image scene(256, 256, 0);
    for (int y = 0; y < 256; ++y) {
        const double t = y / 256.0;
        const int r = 192 - int(t * 12), g = 229 - int(t * 24), b = 229 - int(t * 7);
        scene.Fill(0, y, 256, 1, uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
    }
    const art::Image far = art::HillBackground();
    // Tiles the hills across the width. An image of zero width steps by 256 instead, so the loop
    // still ends.
    for (int x = 0; x < 256; x += far.w > 0 ? far.w : 256)
        scene.Draw(far, x, 200 - far.h);
    for (int x = 0; x < 256; ++x) {
        // The cosine puts the crest in the middle: top is 220 at x = 0 and 192 at x = 128.
        const int top = 206 + int(14 * std::cos(x * 2 * M_PI / 256));
        // The first four rows form a darker rim; below it the green byte fades with depth, for
        // example 175 at y = 250.
        for (int y = top; y < 256; ++y)
            scene.Set(x, y, y < top + 4 ? 0x008000u : uint32_t(200 - y / 10) << 8);
    }
    const art::Image troll = art::Troll(3).Scaled(2);
    // Drawn last and centred, with the bottom edge at 214, so the feet overlap the hill instead of
    // resting on its crest at 192.
    scene.Draw(troll, 128 - troll.w / 2, 214 - troll.h);
    return scene;
}

// Coverage of the tile with rounded corners at (x, y), sampled 4x4 per pixel.
double TileCoverage(int x, int y, int size)
{
    const double radius = size * 0.18;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
            // Clamping to the inner rectangle gives the nearest corner centre. Along straight
            // edges the distance never exceeds the radius, so only corners lose samples.
            const double cx = std::fmin(std::fmax(px, radius), size - radius);
            const double cy = std::fmin(std::fmax(py, radius), size - radius);
            inside += std::hypot(px - cx, py - cy) <= radius;
        }
    return inside / 16.0;
}

// Each output pixel is the area-weighted mean of the source pixels it covers, which also handles
// sizes that do not divide 256.
Rgba Reduce(Rgba& big, int size)
{
    Rgba out(size, size);
    const double f = double(big.w) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0}, weight = 0;
            // At size 22, f is about 11.64, so output column 0 reads source columns 0 to 11, the
            // last with a weight of about 0.64.
            for (int by = int(y * f); by < int(std::ceil((y + 1) * f)); ++by)
                for (int bx = int(x * f); bx < int(std::ceil((x + 1) * f)); ++bx) {
                    const double wx = std::fmin(bx + 1, (x + 1) * f) - std::fmax(bx, x * f);
                    const double wy = std::fmin(by + 1, (y + 1) * f) - std::fmax(by, y * f);
                    const double* p = big.At(bx, by);
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c] * wx * wy;
                    weight += wx * wy;
                }
            for (int c = 0; c < 4; ++c)
                out.At(x, y)[c] = sum[c] / weight;
        }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <dir>\n", argv[0]);
        return 2;
    }
    const art::Image scene = Scene();
    Rgba big(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint32_t c = scene.At(x, y);
            // Coverage becomes alpha and scales the colours, giving the premultiplied form that
            // Reduce and WriteRgbaPng expect.
            const double a = TileCoverage(x, y, 256);
            double* p = big.At(x, y);
            p[0] = ((c >> 16) & 0xff) / 255.0 * a;
            p[1] = ((c >> 8) & 0xff) / 255.0 * a;
            p[2] = (c & 0xff) / 255.0 * a;
            p[3] = a;
        }
    // Every size is reduced from the 256-pixel picture, not from a smaller icon, so blur does not
    // build up. The first failed write ends the run, leaving earlier icons in place.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        Rgba icon = size == 256 ? big : Reduce(big, size);
        const std::string path = std::string(argv[1]) + "/pebbleknot-" + std::to_string(size) + ".png";
        if (!WriteRgbaPng(path, icon)) {
            std::fprintf(stderr, "pkicon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
