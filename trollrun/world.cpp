// The run's world: the hill functions, the pre-rendered sky and hill, the far hills and the clouds.
// The hill is one cosine period of 2 screen widths; everything standing on the ground asks the two
// hill functions here for its height and tilt, so they are the single definition of the ground.
#include "trollrun/trollrun.h"

#include <cmath>
#include <cstdlib>

#include "core/graphics.h"
#include "platform/draw/blit.h"

namespace {
const double kTwoPi = 6.283185307179586;
const double kHalfPi = 1.5707963267948966;
const int kHillMiddle = 400;     // screen y the hill swings around
const int kHillAmplitude = 60;   // pixels above and below it
const double kTiltAmplitude = 9; // rotation units at the middle of a slope

int HillPeriod() { return 2 * kGameWidth; }

// A bitmap made for the run; one still held from an aborted run is released first.
void Recreate(BITMAP*& bmp, int w, int h)
{
    if (bmp)
        destroy_bitmap(bmp);
    bmp = create_bitmap(w, h);
}
}  // namespace

int CalculateYFromSineHill(int x)
{
    const double angle = x * (kTwoPi / HillPeriod()) - kHalfPi;
    const int h = static_cast<int>(kHillAmplitude * std::sin(angle));  // toward zero
    return kHillMiddle - h;
}

double CalculateTangentAngleForX(int x)
{
    const double angle = x * (kTwoPi / HillPeriod());
    return -kTiltAmplitude * std::sin(angle);
}

// The sky is one colour a row, so only one column of it is kept (1.2 MB less): the copies fill each
// row of the screen with that row's colour.
void TROLLRUN::DrawSkyInMemory(int r1, int g1, int b1, int r2, int g2, int b2)
{
    const int h = kGameHeight;
    Recreate(skyBitmap, 1, h);
    if (!skyBitmap)
        return;
    for (int i = 0; i < h; ++i) {
        const double t = static_cast<double>(i) / h;
        const int red = r1 - static_cast<int>(t * (r1 - r2));
        const int green = g1 - static_cast<int>(t * (g1 - g2));
        const int blue = b1 - static_cast<int>(t * (b1 - b2));
        putpixel(skyBitmap, 0, i, makecol(red, green, blue));
    }
}

// Only the rows from the crest down are kept: above it the whole period is the mask colour, which the
// copies leave out anyway (340 of 480 rows, 1.7 MB). Bitmap row r is screen row HillCrestRow() + r.
void TROLLRUN::DrawSineHillsInMemory()
{
    const int w = HillPeriod(), crest = HillCrestRow(), h = kGameHeight - crest;
    Recreate(hillBitmap, w, h);
    if (!hillBitmap)
        return;
    clear_to_color(hillBitmap, makecol(255, 0, 255));
    const int outline = makecol(0, 128, 0);
    for (int x = 0; x < w; ++x) {
        const int top = CalculateYFromSineHill(x);
        for (int y = top; y < kGameHeight; ++y)
            putpixel(hillBitmap, x, y - crest, y < top + 2 ? outline : makecol(0, 200 - y / 10, 0));
    }
}

int HillCrestRow() { return CalculateYFromSineHill(kGameWidth); }

// The sky across the whole screen, each row filled with its colour.
void TROLLRUN::DrawSky()
{
    if (skyBitmap)
        BlitUniformRows(skyBitmap, back_buffer);
}

// The hill bitmap starts at the crest row: the copies put its rows there, exactly the pixels of
// whole-screen masked copies of the full-height picture (whose rows above are all mask colour).
void TROLLRUN::DrawSineHill(unsigned sourceX)
{
    if (!hillBitmap)
        return;
    const int w = kGameWidth, h = hillBitmap->h;
    const int top = kGameHeight - h;  // the crest, the highest row of ground
    const int s = scroll.GetValueFloor();
    if (s < 0) {
        MaskedBlit(hillBitmap, back_buffer, sourceX, 0, 0, top, w, h);
        return;
    }
    const int c = s % hillBitmap->w;  // the same column as taking 1280 off while above 1279
    MaskedBlit(hillBitmap, back_buffer, c, 0, 0, top, w, h);
    if (c > hillBitmap->w - w)
        MaskedBlit(hillBitmap, back_buffer, 0, 0, hillBitmap->w - c, top, w, h);
}

void TROLLRUN::DrawHillBG()
{
    const int w = hillBgSprite.GetWidth();
    if (w <= 0)
        return;  // no image: nothing to repeat
    int start = -(scroll.GetValueFloor() / 2);
    if (start > 0)
        start = 0;
    const int y = kGameHeight - hillBgSprite.GetHeight();
    for (int x = start % w; x < kGameWidth; x += w)  // the leftmost copy that reaches the screen
        hillBgSprite.DisplayMaskedXY(x, y);
}

// The far hills' copies side by side cover every column of their rows, so there the sky and the far
// hills are one pass: each pixel is the far hills' or, where they are the mask colour, the sky's.
// Above them the sky as DrawSky draws it. The same pixels as DrawSky then DrawHillBG.
void TROLLRUN::DrawSkyAndHillBG()
{
    const int w = hillBgSprite.GetWidth();
    if (!skyBitmap || w <= 0) {
        DrawSky();
        DrawHillBG();
        return;
    }
    int start = -(scroll.GetValueFloor() / 2);
    if (start > 0)
        start = 0;
    const int y = kGameHeight - hillBgSprite.GetHeight();
    BlitUniformRows(skyBitmap, back_buffer, 0, y);
    for (int x = start % w; x < kGameWidth; x += w)
        hillBgSprite.DisplayMaskedOverRowsXY(x, y, skyBitmap);
}

// The hill's two copies and the far hills' copies each cover every column of their rows, so the sky,
// the far hills and the hill are three layers of one pass: each pixel is the hill's, where the hill has
// the mask colour the far hills', where they have it too the sky's. The hill shows column s mod its
// period at screen x 0, from source column 0 during the run-in (DrawSineHill(0)); the far hills are
// placed as DrawHillBG places them.
void TROLLRUN::DrawSkyAndHills()
{
    const int w = hillBgSprite.GetWidth();
    if (!skyBitmap || w <= 0 || !hillBitmap) {
        DrawSkyAndHillBG();
        DrawSineHill(0);
        return;
    }
    const int s = scroll.GetValueFloor();
    int start = -(s / 2);
    if (start > 0)
        start = 0;
    RepeatedLayersOverUniformRows(hillBitmap, s < 0 ? 0 : s % hillBitmap->w, kGameHeight - hillBitmap->h,
                                  hillBgSprite.Image(), -(start % w), kGameHeight - hillBgSprite.GetHeight(),
                                  skyBitmap, back_buffer, 0, kGameHeight);
}

int TROLLRUN::GenerateCloudY() { return rand() % 200; }

void TROLLRUN::DrawClouds()
{
    for (int i = 0; i < 4; ++i) {
        if (cloudX[i].GetValueFloor() <= -200) {
            cloudX[i].SetValue(640);
            cloudY[i] = GenerateCloudY();
        }
    }
    for (int i = 0; i < 4; ++i)
        cloudSprite.DisplayMaskedXY(cloudX[i].GetValueFloor(), cloudY[i]);
}
