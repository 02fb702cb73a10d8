// The screens' text helper: fonts and strips freed on every way out of a screen (a frame script throwing
// through FlipScreen included), the built-in font written in place of a missing "carbon.ttf", and the
// main menu drawn through it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/graphics.h"
#include "core/textstrip.h"
#include "frontend/menu.h"
#include "tests/harness/harness.h"
#include "tests/screens/textstrip_live.h"

namespace {

class TextStrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        livehandles::Watch();
        bitmapsBefore = livehandles::Bitmaps();
        fontsBefore = livehandles::Fonts();
    }
    int bitmapsBefore = 0, fontsBefore = 0;
};

// Bitmaps and fonts a screen held while its frames were shown, counted in the frame hook.
struct Held {
    int bitmaps = -1, fonts = -1;
};

FrameScript& WatchHeld(FrameScript& script, Held& held, int bitmapsBefore, int fontsBefore)
{
    return script.Each([&held, bitmapsBefore, fontsBefore](int) {
        held.bitmaps = livehandles::Bitmaps() - bitmapsBefore;
        held.fonts = livehandles::Fonts() - fontsBefore;
    });
}

// A screen built as the run's screens are: two fonts for the whole screen, one strip kept for it and one
// made in every frame. It never ends by itself.
void StripScreen()
{
    GAMEFONT hud, big;
    hud.Load("carbon.ttf", 24);
    big.Load("carbon.ttf", 36);
    TEXTSTRIP word(36);
    word.FillMask();
    word.Write(big, TEXT_LEFT, 0, 0, makecol(0, 0, 100), MaskColour(), false, "NO GOOD");
    for (int frame = 0;; ++frame) {
        ClearScreen(100, 150, 255);
        TEXTSTRIP score(24);
        score.FillMask();
        score.Write(hud, TEXT_LEFT, 10, 0, makecol(0, 0, 0), MaskColour(), true, "SCORE: %d", frame);
        score.CopyMasked(0, 10);
        word.CopyMasked(280, 222);
        FlipScreen();
    }
}

TEST_F(TextStrip, AScreenLeftByAThrowFreesItsStripsAndFonts)
{
    GameFolder folder(PK_GAME_DIR);
    Held held;
    {
        FrameScript script;
        WatchHeld(script, held, bitmapsBefore, fontsBefore).Limit(5).Install();
        EXPECT_THROW(StripScreen(), FrameLimitExceeded);
    }
    EXPECT_EQ(held.fonts, 2);
    EXPECT_EQ(held.bitmaps, 2);
    EXPECT_EQ(livehandles::Bitmaps(), bitmapsBefore);
    EXPECT_EQ(livehandles::Fonts(), fontsBefore);
}

struct MenuFolder {
    const char* name;
    std::vector<std::string> without;
    int fonts, bitmaps;  // held while the menu shows
};
void PrintTo(const MenuFolder& c, std::ostream* os) { *os << c.name; }

class MenuThrownThrough : public TextStrip, public ::testing::WithParamInterface<MenuFolder> {};

TEST_P(MenuThrownThrough, FreesItsFontAndLogo)
{
    GameFolder folder(PK_GAME_DIR, GetParam().without);
    Held held;
    {
        FrameScript script;
        WatchHeld(script, held, bitmapsBefore, fontsBefore).Limit(3).Install();
        EXPECT_THROW(DisplayMainMenu(1, 1), FrameLimitExceeded);
    }
    EXPECT_EQ(held.fonts, GetParam().fonts);
    EXPECT_EQ(held.bitmaps, GetParam().bitmaps);
    EXPECT_EQ(livehandles::Bitmaps(), bitmapsBefore);
    EXPECT_EQ(livehandles::Fonts(), fontsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MenuThrownThrough,
    ::testing::Values(MenuFolder{"Everything", {}, 1, 1},
                      MenuFolder{"NoFont", {"carbon.ttf"}, 0, 1},
                      MenuFolder{"NoFontNoLogo", {"carbon.ttf", "logo.bmp"}, 0, 0}),
    [](const ::testing::TestParamInfo<MenuFolder>& info) { return info.param.name; });

TEST_F(TextStrip, AFontHandleHoldsOneFontAtATime)
{
    GameFolder folder(PK_GAME_DIR);
    {
        GAMEFONT f;
        f.Load("carbon.ttf", 24);
        ASSERT_TRUE(f.Loaded());
        f.Load("carbon.ttf", 36);  // the first is released
        EXPECT_TRUE(f.Loaded());
        EXPECT_EQ(f.Size(), 36);
        EXPECT_EQ(livehandles::Fonts(), fontsBefore + 1);
        f.Load("missing.ttf", 24);  // empty, but the size stays for the built-in font's scale
        EXPECT_FALSE(f.Loaded());
        EXPECT_EQ(f.Size(), 24);
        EXPECT_EQ(livehandles::Fonts(), fontsBefore);
        f.Load("carbon.ttf", 24);
        f.Release();
        f.Release();
        EXPECT_FALSE(f.Loaded());
        EXPECT_EQ(livehandles::Fonts(), fontsBefore);
        f.Load("carbon.ttf", 0);  // a size the text layer refuses: the font is not kept
        EXPECT_FALSE(f.Loaded());
        f.Load("carbon.ttf", 36);
    }
    EXPECT_EQ(livehandles::Fonts(), fontsBefore);
}

// The built-in 8x8 font written at (left, top), every pixel enlarged to an sx x sy block, as the
// fallback is expected to look; drawn pixel by pixel, independently of Allegro's stretching.
void ExpectedFallback(BITMAP* target, const char* text, int left, int top, int sx, int sy, int colour,
                      int background)
{
    const int w = text_length(font, text), h = text_height(font);
    BITMAP* small = create_bitmap(w, h);
    clear_to_color(small, makecol(255, 0, 255));
    textout_ex(small, font, text, 0, 0, makecol(255, 255, 255), -1);
    if (background != -1)
        rectfill(target, left, top, left + w * sx - 1, top + h * sy - 1, background);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (getpixel(small, x, y) == makecol(255, 255, 255))
                rectfill(target, left + x * sx, top + y * sy, left + x * sx + sx - 1, top + y * sy + sy - 1,
                         colour);
    destroy_bitmap(small);
}

struct FallbackCase {
    const char* name;
    int size;
    TextAlign align;
    int x;
    int background;  // -1, or a colour index below: 0 mask, 1 black
    bool antialiased;
    const char* text;
    int sx, sy;  // the enlargement expected across and down
};
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class Fallback : public TextStrip, public ::testing::WithParamInterface<FallbackCase> {};

// With no font the line is still written, in the built-in font enlarged size/8 times, or narrower so
// that it fits the strip, placed as the font's line would be; a black background is painted behind it,
// the mask colour is not.
TEST_P(Fallback, WritesTheBuiltInFontEnlarged)
{
    const FallbackCase& c = GetParam();
    const int grey = makecol(90, 90, 90), colour = makecol(220, 0, 50);
    const int background = c.background == -1 ? -1 : c.background == 0 ? MaskColour() : makecol(0, 0, 0);
    GAMEFONT none;
    none.Load("/nonexistent/carbon.ttf", c.size);
    ASSERT_FALSE(none.Loaded());

    BITMAP* got = create_bitmap(640, 40);
    BITMAP* want = create_bitmap(640, 40);
    clear_to_color(got, grey);
    clear_to_color(want, grey);
    WriteLine(got, none, c.align, c.x, 2, colour, background, c.antialiased, c.text);
    const int w = text_length(font, c.text) * c.sx;
    ExpectedFallback(want, c.text, c.align == TEXT_CENTRE ? c.x - w / 2 : c.x, 2, c.sx, c.sy, colour,
                     background == MaskColour() ? -1 : background);

    int differ = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 640; ++x)
            differ += getpixel(got, x, y) != getpixel(want, x, y);
    EXPECT_EQ(differ, 0) << SaveFrame(got, std::string("fallback_") + c.name);
    EXPECT_GT(CountColour(got, 0, 0, 640, 40, {220, 0, 50}), 8 * c.sx * c.sy);
    destroy_bitmap(got);
    destroy_bitmap(want);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Fallback,
    ::testing::Values(
        FallbackCase{"ScoreAt24", 24, TEXT_LEFT, 10, 0, false, "SCORE: 123", 3, 3},
        FallbackCase{"GameOverAt36Centred", 36, TEXT_CENTRE, 320, 0, false, "GAME OVER!", 4, 4},
        FallbackCase{"AntiAliasingAsksForNothingMore", 36, TEXT_CENTRE, 320, -1, true, "COMBO: 12", 4, 4},
        FallbackCase{"BlackBackgroundPainted", 36, TEXT_CENTRE, 320, 1, true, "YOU SMASHED 3", 4, 4},
        FallbackCase{"SmallSizesAreNotShrunk", 5, TEXT_LEFT, 0, -1, false, "66%", 1, 1},
        FallbackCase{"JustFitsTheWidth", 36, TEXT_CENTRE, 320, 1, false, "THIS IS PEBBLEKNOT!!", 4, 4},
        FallbackCase{"NarrowerToFit", 36, TEXT_CENTRE, 320, 1, false, "SMASH AS MANY PEASANTS AS YOU CAN!", 2, 4},
        FallbackCase{"LongestLineOneToTwo", 36, TEXT_CENTRE, 320, 1, false,
                     "DON'T MISS AND DON'T LET ANY PEASANTS PASS YOU!", 1, 2},
        FallbackCase{"CentredOffMiddleFitsBothSides", 24, TEXT_CENTRE, 100, -1, false, "COMBO: 12", 2, 3},
        FallbackCase{"LeftAlignedFitsToTheRightEdge", 24, TEXT_LEFT, 585, -1, false, "100%", 1, 2},
        FallbackCase{"NoRoomIsClippedAtTheSmallest", 24, TEXT_LEFT, 600, -1, false, "MINIGAME!", 1, 2},
        FallbackCase{"TooLongEvenSmallIsClipped", 24, TEXT_LEFT, 0, -1, false,
                     "SCORE: 1234567890 1234567890 1234567890 1234567890 1234567890 1234567890 1234567890 1234", 1, 2}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

// Literal text is never a format; formatted text is formatted, with the font and without it.
TEST_F(TextStrip, LiteralAndFormattedLines)
{
    GameFolder folder(PK_GAME_DIR);
    GAMEFONT loaded, none;
    loaded.Load("carbon.ttf", 24);
    none.Load("missing.ttf", 24);
    for (const GAMEFONT* f : {&loaded, &none}) {
        TEXTSTRIP literal(24), formatted(24);
        literal.FillMask();
        formatted.FillMask();
        WriteLine(literal.Bitmap(), *f, TEXT_LEFT, 585, 0, makecol(0, 100, 0), MaskColour(), false, "66%");
        formatted.Write(*f, TEXT_LEFT, 585, 0, makecol(0, 100, 0), MaskColour(), false, "%d%%", 200 / 3);
        int differ = 0, ink = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 640; ++x) {
                differ += getpixel(literal.Bitmap(), x, y) != getpixel(formatted.Bitmap(), x, y);
                ink += getpixel(literal.Bitmap(), x, y) != MaskColour();
            }
        EXPECT_EQ(differ, 0) << (f == &loaded ? "font" : "built-in");
        EXPECT_GT(ink, 50) << (f == &loaded ? "font" : "built-in");
    }
}

// Strips are 640 wide at the asked height, in the screen's format, filled and copied where asked.
TEST_F(TextStrip, StripsFillAndCopy)
{
    for (int height : {24, 36}) {
        TEXTSTRIP strip(height);
        ASSERT_NE(strip.Bitmap(), nullptr);
        EXPECT_EQ(strip.Bitmap()->w, 640);
        EXPECT_EQ(strip.Bitmap()->h, height);
        EXPECT_EQ(bitmap_color_depth(strip.Bitmap()), 32);
        strip.FillMask();
        EXPECT_EQ(CountOther(strip.Bitmap(), 0, 0, 640, height, {255, 0, 255}), 0);
        rectfill(strip.Bitmap(), 100, 0, 109, height - 1, makecol(10, 20, 30));

        clear_to_color(back_buffer, makecol(128, 128, 128));
        strip.CopyMasked(0, 100);
        EXPECT_EQ(CountColour(back_buffer, 0, 0, 640, 480, {10, 20, 30}), 10 * height);
        EXPECT_EQ(CountColour(back_buffer, 100, 100, 110, 100 + height, {10, 20, 30}), 10 * height);

        clear_to_color(back_buffer, makecol(128, 128, 128));
        strip.CopyTranslucent(0, 200, 0);  // nothing at opacity 0
        EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, {128, 128, 128}), 0);
        strip.CopyTranslucent(0, 200, 300);  // above 255 is full strength
        EXPECT_EQ(CountColour(back_buffer, 100, 200, 110, 200 + height, {10, 20, 30}), 10 * height);
        EXPECT_EQ(CountOther(back_buffer, 0, 0, 640, 480, {128, 128, 128}), 10 * height);

        strip.FillBlack();
        EXPECT_EQ(CountOther(strip.Bitmap(), 0, 0, 640, height, {0, 0, 0}), 0);
        clear_to_color(back_buffer, makecol(128, 128, 128));
        strip.CopyTranslucent(0, 300, 128);  // half way from grey to black
        const Rgb half = PixelAt(back_buffer, 320, 300);
        EXPECT_NEAR(half.r, 64, 1);
        EXPECT_EQ(CountOther(back_buffer, 0, 300, 640, 300 + height, half), 0);
        EXPECT_EQ(CountOther(back_buffer, 0, 300 + height, 640, 480, {128, 128, 128}), 0);
    }
}

// A strip filled with the mask colour puts it down only where its text goes, and its copies copy only
// those columns: every frame it reaches must be the pixels of a whole strip filled, written and copied
// by Allegro. Lines at and over either edge, centred and not, plain and anti-aliased (which blends over
// ink already written), two lines far apart, refills over stale text, the built-in font and a painted
// background; each copied masked and translucent over a busy scene, and handed out whole.
TEST_F(TextStrip, ColumnsLeftOutAreThoseAWholeStripWouldLeaveOut)
{
    GameFolder folder(PK_GAME_DIR);
    GAMEFONT hud, big, none;
    hud.Load("carbon.ttf", 24);
    big.Load("carbon.ttf", 36);
    none.Load("missing.ttf", 24);
    ASSERT_TRUE(hud.Loaded() && big.Loaded());
    const int mask = MaskColour(), red = makecol(240, 70, 70), black = makecol(0, 0, 0);
    struct Step {
        const GAMEFONT* font;  // nullptr: fill with the mask colour again
        TextAlign align;
        int x, y;
        bool aa;
        int background;
        const char* text;
    };
    const Step refill{nullptr, TEXT_LEFT, 0, 0, false, 0, ""};
    struct Case {
        const char* name;
        int height;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"score", 24, {{&hud, TEXT_LEFT, 10, 0, false, mask, "SCORE: 123456"}}},
        {"health at the right edge", 24, {{&hud, TEXT_LEFT, 585, 0, false, mask, "100%"}}},
        {"over the right edge", 24, {{&hud, TEXT_LEFT, 600, 0, false, mask, "MINIGAME!"}}},
        {"over the left edge", 36, {{&big, TEXT_LEFT, -40, 0, false, mask, "WINNER!"}}},
        {"centred", 24, {{&hud, TEXT_CENTRE, 320, 0, false, mask, "COMBO: 12"}}},
        {"centred over the left edge", 36, {{&big, TEXT_CENTRE, 15, 0, false, mask, "GAME OVER!"}}},
        {"anti-aliased, transparent", 36, {{&big, TEXT_CENTRE, 320, 3, true, -1, "MARIO ATTACK"}}},
        {"two lines far apart", 24, {{&hud, TEXT_LEFT, 10, 0, false, mask, "AB"}, {&hud, TEXT_LEFT, 560, 0, true, -1, "YZ"}}},
        {"overlapping anti-aliased lines", 24, {{&hud, TEXT_LEFT, 100, 0, true, mask, "WWW"}, {&hud, TEXT_LEFT, 108, 2, true, mask, "MMM"}}},
        {"refilled over stale text", 24,
         {{&hud, TEXT_LEFT, 100, 0, false, mask, "OLD TEXT"}, refill, {&hud, TEXT_LEFT, 300, 0, false, mask, "NEW"},
          {&hud, TEXT_LEFT, 40, 0, false, mask, "X"}}},
        {"refilled and left empty", 24, {{&hud, TEXT_LEFT, 100, 0, false, mask, "OLD"}, refill}},
        {"nothing written", 24, {}},
        {"the built-in font", 24, {{&none, TEXT_LEFT, 585, 0, false, mask, "66%"}}},
        {"a painted background", 24, {{&hud, TEXT_CENTRE, 320, 0, false, black, "3"}}},
    };
    BITMAP* scene = create_bitmap(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            putpixel(scene, x, y, makecol((x * 7) & 255, (y * 3) & 255, (x ^ y) & 255));
    for (const Case& c : cases)
        for (int alpha : {-1, 0, 128, 255}) {  // -1: the masked copy
            TEXTSTRIP strip(c.height);
            BITMAP* whole = create_bitmap(640, c.height);
            strip.FillMask();
            clear_to_color(whole, mask);
            for (const Step& step : c.steps) {
                if (!step.font) {
                    strip.FillMask();
                    clear_to_color(whole, mask);
                    continue;
                }
                strip.Write(*step.font, step.align, step.x, step.y, red, step.background, step.aa, "%s", step.text);
                WriteLine(whole, *step.font, step.align, step.x, step.y, red, step.background, step.aa, step.text);
            }
            BITMAP* want = create_bitmap(640, 480);
            blit(scene, want, 0, 0, 0, 0, 640, 480);
            blit(scene, back_buffer, 0, 0, 0, 0, 640, 480);
            if (alpha < 0) {
                strip.CopyMasked(0, 100);
                masked_blit(whole, want, 0, 0, 0, 100, 640, c.height);
            } else {
                strip.CopyTranslucent(0, 100, alpha);
                if (alpha > 0) {
                    set_trans_blender(255, 255, 255, alpha);
                    draw_trans_sprite(want, whole, 0, 100);
                }
            }
            EXPECT_TRUE(SamePixels(back_buffer, want)) << c.name << ", alpha " << alpha << " " << SaveFrame(back_buffer, "strip_columns");
            EXPECT_TRUE(SamePixels(strip.Bitmap(), whole)) << c.name << ": the strip handed out";
            destroy_bitmap(want);
            destroy_bitmap(whole);
        }
    destroy_bitmap(scene);
}

// The menu's items, drawn into a black frame as the menu draws them with the font.
void MenuItemsWithFont(BITMAP* target, ALFONT_FONT* f, int selection)
{
    const char* texts[4] = {"NEW GAME", "MARIO ATTACK", "SPIN ATTACK", "QUIT"};
    for (int i = 0; i < 4; ++i)
        alfont_textout_centre_aa(target, f, texts[i], 320, 260 + 40 * i,
                                 i == selection ? makecol(200, 200, 255) : makecol(120, 120, 120));
}

// Through the helper the menu's items are the font's anti-aliased lines, exactly as written directly.
TEST_F(TextStrip, MenuItemsAreTheFontsAntiAliasedLines)
{
    GameFolder folder(PK_GAME_DIR);
    ALFONT_FONT* f = alfont_load_font("carbon.ttf");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(alfont_set_font_size(f, 36), 0);
    FrameScript script;
    script.Capture(0).Tap(0, KEY_DOWN).Capture(2).Tap(2, KEY_ESC).Limit(10).Install();
    DisplayMainMenu(1, 1);
    for (int flip : {0, 2}) {
        BITMAP* want = create_bitmap(640, 480);
        clear_to_color(want, 0);
        MenuItemsWithFont(want, f, flip / 2);
        ASSERT_NE(script.Frame(flip), nullptr);
        EXPECT_EQ(Differing(script.Frame(flip), want, 0, 250, 640, 480), 0)
            << SaveFrame(script.Frame(flip), "textstrip_menu_" + std::to_string(flip));
        destroy_bitmap(want);
    }
    alfont_destroy_font(f);
}

// Without a usable "carbon.ttf" (missing, or not a font) the items are the built-in font four times
// larger, centred where the font's lines would be, and the menu still answers its keys.
TEST_F(TextStrip, MenuWithoutAUsableFontWritesTheBuiltInFont)
{
    for (bool damaged : {false, true}) {
        HeadlessReset();  // the last run's closing key is still down
        GameFolder folder(PK_GAME_DIR, {"carbon.ttf"});
        if (damaged) {
            FILE* out = std::fopen("carbon.ttf", "wb");
            ASSERT_NE(out, nullptr);
            std::fputs("not a font at all", out);
            std::fclose(out);
        }
        FrameScript script;
        script.Tap(0, KEY_DOWN).Capture(2).Tap(2, KEY_SPACE).Limit(10).Install();
        EXPECT_EQ(DisplayMainMenu(0, 1), 2);
        BITMAP* want = create_bitmap(640, 480);
        clear_to_color(want, 0);
        const char* texts[4] = {"NEW GAME", "????? ??????", "SPIN ATTACK", "QUIT"};
        for (int i = 0; i < 4; ++i) {
            const int w = text_length(font, texts[i]) * 4;
            ExpectedFallback(want, texts[i], 320 - w / 2, 260 + 40 * i, 4, 4,
                             i == 2 ? makecol(200, 200, 255) : makecol(120, 120, 120), -1);
        }
        ASSERT_NE(script.Frame(2), nullptr);
        EXPECT_EQ(Differing(script.Frame(2), want, 0, 250, 640, 480), 0)
            << SaveFrame(script.Frame(2), damaged ? "textstrip_menu_damaged_font" : "textstrip_menu_no_font");
        destroy_bitmap(want);
    }
}

}  // namespace
