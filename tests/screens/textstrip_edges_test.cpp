// Text edges on masked strips: the run's lines written into magenta strips and copied masked or
// translucently over a grey field leave no pixel tinted toward magenta; on black strips the edges blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/graphics.h"
#include "core/textstrip.h"
#include "tests/harness/harness.h"

namespace {

const Rgb kField{128, 128, 128};

int Tilt(double r, double g, double b) { return static_cast<int>(r + b - 2 * g); }

// How far a pixel's red + blue - 2 * green lies above that of the nearest mix of the field and the text
// colour: 0 for the field, the colour and every blend of the two (up to rounding), large for anything
// blended with magenta (255, 0, 255), whose red + blue - 2 * green is 510.
int Tint(Rgb p, Rgb field, Rgb colour)
{
    const double d[3] = {double(colour.r - field.r), double(colour.g - field.g), double(colour.b - field.b)};
    const double v[3] = {double(p.r - field.r), double(p.g - field.g), double(p.b - field.b)};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double t = dd > 0 ? std::clamp((v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd, 0.0, 1.0) : 0.0;
    return Tilt(p.r, p.g, p.b) - Tilt(field.r + t * d[0], field.g + t * d[1], field.b + t * d[2]);
}

struct Line {
    const char* name;
    const char* text;
    Rgb colour;
    int height;  // strip and font size
    TextAlign align;
    int x;
    bool black;  // a black strip, else magenta
};
void PrintTo(const Line& c, std::ostream* os) { *os << c.name; }

// The run's strip lines in their colours.
const Line kLines[] = {
    {"Hit", "HIT", {220, 0, 50}, 24, TEXT_CENTRE, 320, false},
    {"Miss", "MISS", {50, 220, 50}, 24, TEXT_CENTRE, 320, false},
    {"Bad", "BAD", {50, 0, 220}, 24, TEXT_CENTRE, 320, false},
    {"Combo", "COMBO: 12", {240, 70, 70}, 24, TEXT_CENTRE, 320, false},
    {"BigCombo", "COMBO: 123", {240, 70, 70}, 36, TEXT_CENTRE, 320, false},
    {"Score", "SCORE: 123", {0, 0, 0}, 24, TEXT_LEFT, 10, false},
    {"Health", "66%", {0, 100, 0}, 24, TEXT_LEFT, 585, false},
    {"Minigame", "MINIGAME!", {255, 0, 0}, 36, TEXT_LEFT, 0, false},
    {"GameOver", "GAME OVER!", {255, 0, 0}, 36, TEXT_CENTRE, 320, false},
    {"NoGood", "NO GOOD", {0, 0, 100}, 36, TEXT_LEFT, 0, false},
    {"Winner", "WINNER!", {255, 0, 0}, 36, TEXT_LEFT, 0, false},
    {"IntroOnBlack", "SMASH AS MANY PEASANTS AS YOU CAN!", {255, 255, 255}, 36, TEXT_CENTRE, 320, true},
    {"ResultsOnBlack", "YOUR SCORE: 21000", {255, 255, 255}, 36, TEXT_CENTRE, 320, true},
};

class StripEdges : public ::testing::TestWithParam<Line> {
protected:
    void SetUp() override
    {
        HeadlessStart();
        font24.Load(PK_GAME_DIR "/carbon.ttf", 24);
        font36.Load(PK_GAME_DIR "/carbon.ttf", 36);
        ASSERT_TRUE(font24.Loaded() && font36.Loaded());
    }
    GAMEFONT font24, font36;
};

TEST_P(StripEdges, NoPixelTintedTowardMagentaReachesTheScreen)
{
    const Line& c = GetParam();
    const GAMEFONT& f = c.height == 36 ? font36 : font24;
    const int colour = makecol(c.colour.r, c.colour.g, c.colour.b);
    const int alphas[] = {-1, 255, 192, 128, 64};  // -1: masked copy
    for (bool aa : {true, false}) {
        TEXTSTRIP strip(c.height);
        if (c.black)
            strip.FillBlack();
        else
            strip.FillMask();
        const int background = c.black ? makecol(0, 0, 0) : MaskColour();
        strip.Write(f, c.align, c.x, 0, colour, background, aa, "%s", c.text);
        for (int alpha : alphas) {
            const std::string what = std::string(c.name) + (aa ? "_aa" : "_plain") +
                                     (alpha < 0 ? std::string("_masked") : "_alpha" + std::to_string(alpha));
            clear_to_color(back_buffer, makecol(kField.r, kField.g, kField.b));
            if (alpha < 0)
                strip.CopyMasked(0, 100);
            else
                strip.CopyTranslucent(0, 100, alpha);
            int tinted = 0, worst = 0, shown = 0, full = 0;
            for (int y = 100; y < 100 + c.height; ++y)
                for (int x = 0; x < 640; ++x) {
                    const Rgb p = PixelAt(back_buffer, x, y);
                    const int tint = Tint(p, kField, c.colour);
                    tinted += tint > 6;
                    worst = std::max(worst, tint);
                    shown += !(p == kField);
                    full += p == c.colour;
                }
            EXPECT_EQ(tinted, 0) << what << ": worst tint " << worst << " "
                                 << SaveFrame(back_buffer, "edges_" + what);
            EXPECT_GT(shown, 40) << what;
            if (alpha < 0 || alpha == 255) {
                EXPECT_GT(full, 40) << what;
            }
            EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 100, kField), 0) << what;
            EXPECT_EQ(CountOther(back_buffer, 0, 100 + c.height, 640, 480, kField), 0) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RunLines, StripEdges, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<Line>& info) { return info.param.name; });

class MaskedTarget : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        HeadlessStart();
        f = alfont_load_font(PK_GAME_DIR "/carbon.ttf");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(alfont_set_font_size(f, 36), 0);
    }
    void TearDown() override { alfont_destroy_font(f); }
    BITMAP* Make(int colour) const
    {
        BITMAP* b = create_bitmap_ex(GetParam(), 640, 36);
        clear_to_color(b, colour);
        return b;
    }
    ALFONT_FONT* f = nullptr;
};

// On the mask colour an anti-aliased line is exactly its plain line: each pixel the text colour or
// magenta, inked where the glyph covers at least half of it. Where the target alternates between
// magenta and another colour pixel by pixel, the other pixels blend as over that colour alone.
TEST_P(MaskedTarget, AntiAliasedTextOnMagentaIsThePlainText)
{
    const int depth = GetParam();
    const int magenta = makecol_depth(depth, 255, 0, 255), grey = makecol_depth(depth, 100, 100, 100);
    const int colour = makecol_depth(depth, 240, 70, 70);
    const char* text = "COMBO: 12 SMASH AS MANY PEASANTS!";

    BITMAP* plain = Make(magenta);
    alfont_textprintf_centre_ex(plain, f, 320, 0, colour, magenta, "%s", text);
    BITMAP* aa = Make(magenta);
    alfont_textprintf_centre_aa_ex(aa, f, 320, 0, colour, magenta, "%s", text);
    BITMAP* aaNoBackground = Make(magenta);
    alfont_textout_centre_aa(aaNoBackground, f, text, 320, 0, colour);
    BITMAP* overGrey = Make(grey);
    alfont_textout_centre_aa(overGrey, f, text, 320, 0, colour);
    BITMAP* striped = Make(grey);
    for (int x = 0; x < 640; x += 2)
        vline(striped, x, 0, 35, magenta);
    alfont_textout_centre_aa(striped, f, text, 320, 0, colour);

    int differ = 0, differNoBackground = 0, stripedWrong = 0, ink = 0, blended = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 640; ++x) {
            const int want = getpixel(plain, x, y);
            ink += want == colour;
            differ += getpixel(aa, x, y) != want;
            differNoBackground += getpixel(aaNoBackground, x, y) != want;
            const int g = getpixel(overGrey, x, y);
            blended += g != grey && g != colour;
            stripedWrong += getpixel(striped, x, y) != (x % 2 == 0 ? want : g);
        }
    EXPECT_GT(ink, 1000);
    EXPECT_GT(blended, 300);  // over a real colour the edges are still anti-aliased
    EXPECT_EQ(differ, 0) << SaveFrame(aa, "edges_aa_on_magenta_" + std::to_string(depth));
    EXPECT_EQ(differNoBackground, 0);
    EXPECT_EQ(stripedWrong, 0) << SaveFrame(striped, "edges_striped_" + std::to_string(depth));
    for (BITMAP* b : {plain, aa, aaNoBackground, overGrey, striped})
        destroy_bitmap(b);
}

INSTANTIATE_TEST_SUITE_P(Depths, MaskedTarget, ::testing::Values(32, 24, 16));

}  // namespace
