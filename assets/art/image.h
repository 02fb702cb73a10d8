// An RGB picture with the writers the art tool needs: 24-bit BMP for the game, PNG for looking at
// the whole set, and a small pixel font for labels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace art {

constexpr uint32_t kMagenta = 0xff00ff;  // Allegro's mask colour: transparent when drawn masked

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0xRRGGBB, row 0 at the top

    Image() = default;
    Image(int width, int height, uint32_t fill = kMagenta) : w(width), h(height), px(size_t(width) * height, fill) {}
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    uint32_t At(int x, int y) const { return px[size_t(y) * w + x]; }
    void Set(int x, int y, uint32_t c)
    {
        if (Inside(x, y))
            px[size_t(y) * w + x] = c;
    }
    void Fill(int x, int y, int fw, int fh, uint32_t c);
    // Copies src with its top-left at (x, y); masked leaves magenta out, as Allegro's masked_blit.
    void Draw(const Image& src, int x, int y, bool masked = true);
    // Masked copy turned about the image centre by angle (256 units a turn, clockwise), nearest pixel.
    void DrawRotated(const Image& src, int x, int y, double angle);
    Image Scaled(int factor) const;
};

bool WriteBmp(const std::string& path, const Image& img);
bool WritePng(const std::string& path, const Image& img);

// Text in a 5x7 pixel font (upper case, digits and a few signs), scaled by a whole factor.
int TextWidth(const std::string& text, int scale = 1);
void DrawText(Image& img, int x, int y, const std::string& text, uint32_t colour, int scale = 1);

}  // namespace art
