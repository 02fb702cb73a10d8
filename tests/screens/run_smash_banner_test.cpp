// The hit banner read back from the back buffer: each word in its colour centred on x, rising as it
// fades with the opacity of its whole part, nothing once faded or for an unknown word; and its fade.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "core/graphics.h"
#include "core/timer.h"
#include "core/textstrip.h"
#include "tests/harness/harness.h"
#include "trollrun/trollrun.h"

namespace {

const Rgb kBackground{150, 190, 210};


class Banner : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        folder.reset(new GameFolder(PK_GAME_DIR));
        banner.LoadFont();
        ASSERT_TRUE(banner.font.Loaded());
        font.Load("carbon.ttf", 24);
        expected = create_bitmap(640, 480);
    }
    void TearDown() override
    {
        banner.DestroyFont();
        destroy_bitmap(expected);
        folder.reset();
    }
    void Clear()
    {
        clear_to_color(back_buffer, makecol(kBackground.r, kBackground.g, kBackground.b));
        clear_to_color(expected, makecol(kBackground.r, kBackground.g, kBackground.b));
    }
    // The word as it should look: a size-24 line centred on x in a magenta strip, copied translucent.
    void Expect(const char* word, Rgb c, int x, int row, int alpha)
    {
        TEXTSTRIP strip(24);
        strip.FillMask();
        strip.Write(font, TEXT_CENTRE, x, 0, makecol(c.r, c.g, c.b), MaskColour(), false, "%s", word);
        BITMAP* saved = back_buffer;
        back_buffer = expected;
        strip.CopyTranslucent(0, row, alpha);
        back_buffer = saved;
    }
    std::unique_ptr<GameFolder> folder;
    TROLLRUN::HITMISSBADBANNER banner;
    GAMEFONT font;
    BITMAP* expected = nullptr;
};

TEST_F(Banner, EachWordInItsColourRisingAsItFades)
{
    const struct { int text; const char* word; Rgb colour; } words[] = {
        {0, "HIT", {220, 0, 50}}, {1, "MISS", {50, 220, 50}}, {2, "BAD", {50, 0, 220}}};
    // fade value -> drawing row offset from y (f / 10 - 25) and opacity
    const struct { double fade; int rise; int alpha; } fades[] = {
        {255.0, 0, 255}, {250.2, 0, 250}, {249.9, -1, 249}, {128.7, -13, 128}, {9.99, -25, 9}, {1.0, -25, 1}};
    for (const auto& w : words) {
        for (const auto& f : fades) {
            Clear();
            banner.NewText(w.text);
            banner.fade.SetValue(f.fade);
            banner.DrawBannerCenter(330, 300);
            Expect(w.word, w.colour, 330, 300 + f.rise, f.alpha);
            EXPECT_EQ(Differing(back_buffer, expected), 0) << w.word << " fade " << f.fade;
            if (f.alpha == 255) {
                EXPECT_GT(CountColour(back_buffer, 280, 300, 380, 324, w.colour), 40) << w.word;
                SaveFrame(back_buffer, std::string("banner_") + w.word);
            }
        }
    }
}

TEST_F(Banner, NothingOnceFadedOrForAnUnknownWord)
{
    for (double fade : {0.99, 0.0, -3.0}) {
        Clear();
        banner.NewText(0);
        banner.fade.SetValue(fade);
        banner.DrawBannerCenter(330, 300);
        EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, kBackground), 0) << fade;
    }
    for (int text : {3, -1}) {
        Clear();
        banner.NewText(text);
        banner.DrawBannerCenter(330, 300);
        EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, kBackground), 0) << text;
    }
    Clear();
    TROLLRUN::HITMISSBADBANNER fresh;  // never given a word
    fresh.DrawBannerCenter(330, 300);
    EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, kBackground), 0);
}

// 255 falling 700 per second and stopping at 0: visible for about 0.36 s, then resting just below 0.
TEST_F(Banner, FadesOutInAboutAThirdOfASecondAndStays)
{
    banner.NewText(2);
    int visibleFlips = 0;
    for (int flip = 0; flip < 60; ++flip) {
        if (banner.fade.GetValueFloor() > 0)
            ++visibleFlips;
        prevFlipTime = curFlipTime;
        curFlipTime += 10;
        UpdateAllVectors();
    }
    EXPECT_EQ(visibleFlips, 37);  // 255 - 7 k > 0 for k = 0 .. 36
    EXPECT_EQ(banner.fade.GetUPS(), 0.0);
    EXPECT_LE(banner.fade.GetValue(), 0.0);
    EXPECT_GT(banner.fade.GetValue(), -7.0);
    EXPECT_TRUE(banner.fade.IsOnProcessingList());
}

}  // namespace
