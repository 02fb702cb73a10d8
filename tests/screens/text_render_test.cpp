// The text layer drawing the game's own font into strips as the screens do: placement and centring,
// the fit of the longest lines, anti-aliased and plain colours at several depths, clipping, formatted
// output, bad font files and NULL handles, and the glyph cache.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/text/internal.h"
#include "platform/text/ttftext.h"
#include "tests/harness/harness.h"

namespace {

const char* const kFontPath = PK_GAME_DIR "/carbon.ttf";

const char* const kGameLines[] = {
    "DON'T MISS AND DON'T LET ANY PEASANTS PASS YOU!",
    "SMASH AS MANY PEASANTS AS YOU CAN!",
    "USE SPACEBAR, CTRL, SHIFT, OR ENTER.",
    "MARIO ATTACK UNLOCKED!",
    "GAME OVER!",
    "STOP THE DISK!!!",
};

struct BitmapDeleter {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

struct FontDeleter {
    void operator()(ALFONT_FONT* f) const { alfont_destroy_font(f); }
};
using Font = std::unique_ptr<ALFONT_FONT, FontDeleter>;

Bitmap MakeBitmap(int w, int h, int colour, int depth = 32)
{
    Bitmap b(create_bitmap_ex(depth, w, h));
    clear_to_color(b.get(), colour);
    return b;
}

Font LoadFont(int size)
{
    Font f(alfont_load_font(kFontPath));
    if (f)
        alfont_set_font_size(f.get(), size);
    return f;
}

// Bounding box of every pixel that is not `background` (raw pixel values); empty when w < 0.
struct Box {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;  // inclusive
    int Width() const { return x1 - x0 + 1; }
};
Box InkBox(BITMAP* b, int background)
{
    Box box;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x)
            if (getpixel(b, x, y) != background) {
                box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
                box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
            }
    return box;
}

std::set<int> PixelValues(BITMAP* b)
{
    std::set<int> values;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x)
            values.insert(getpixel(b, x, y));
    return values;
}

class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        font36 = LoadFont(36);
        font24 = LoadFont(24);
        ASSERT_TRUE(font36) << "cannot load " << kFontPath;
        ASSERT_TRUE(font24);
    }
    Font font36, font24;
};

// Each game line, centred on x 320 in a black strip as the intro and results draw it, has equal margins
// left and right of its ink, fits inside the 640 pixels, and starts at the strip's top rows.
TEST_F(Text, GameLinesAtSize36AreCentredAndFitTheScreen)
{
    for (const char* line : kGameLines) {
        SCOPED_TRACE(line);
        Bitmap strip = MakeBitmap(640, 36, makecol(0, 0, 0));
        alfont_textprintf_centre_aa_ex(strip.get(), font36.get(), 320, 0, makecol(255, 255, 255),
                                       makecol(0, 0, 0), "%s", line);
        const Box ink = InkBox(strip.get(), makecol(0, 0, 0));
        ASSERT_GE(ink.x1, 0) << "nothing drawn";
        EXPECT_LE(alfont_text_length(font36.get(), line), 640);
        EXPECT_GT(ink.x0, 0);
        EXPECT_LT(ink.x1, 639);
        const int left = ink.x0, right = 639 - ink.x1;
        EXPECT_NEAR(left, right, 2) << SaveFrame(strip.get(), "text_centred");
        EXPECT_LE(ink.y0, 8) << "text should hang from the strip's top";
    }

    // Centred on the given x, not on the bitmap.
    Bitmap strip = MakeBitmap(640, 36, makecol(0, 0, 0));
    alfont_textout_centre_ex(strip.get(), font36.get(), "GAME OVER!", 150, 0, makecol(255, 0, 0), -1);
    const Box ink = InkBox(strip.get(), makecol(0, 0, 0));
    EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 150, 2);
    EXPECT_NEAR(ink.Width(), alfont_text_length(font36.get(), "GAME OVER!"), 4);
}

// Whatever printable ASCII a line holds, its ink lies in rows y .. y + h - 1 (drawn here into a
// taller bitmap so that spill above or below would show), and the line reaches most of that height.
TEST_F(Text, EveryPrintableCharacterFitsTheLineHeight)
{
    std::string all;
    for (char c = 0x20; c < 0x7f; ++c)
        all += c;
    for (int size : {24, 36}) {
        SCOPED_TRACE(size);
        Font font = LoadFont(size);
        ASSERT_TRUE(font);
        EXPECT_EQ(alfont_text_height(font.get()), size);
        for (const std::string& line : {all, std::string("SCORE: 1234567890 %|$@()[]{}QJ,;_")}) {
            Bitmap b = MakeBitmap(2400, size * 3, makecol(0, 0, 0));
            alfont_textout_centre_aa(b.get(), font.get(), line.c_str(), 1200, size, makecol(255, 255, 255));
            const Box ink = InkBox(b.get(), makecol(0, 0, 0));
            EXPECT_GE(ink.y0, size) << SaveFrame(b.get(), "text_fit");
            EXPECT_LE(ink.y1, 2 * size - 1) << SaveFrame(b.get(), "text_fit");
            if (line == all) {
                EXPECT_GE(ink.y1 - ink.y0 + 1, size - 2);
            }
        }
    }
}

class TextDepth : public Text, public ::testing::WithParamInterface<int> {};

// Anti-aliased text over a coloured background has edge pixels strictly between the two colours, and
// every pixel lies between them; at 32 and 24 bits the blend follows the line from background to text
// colour exactly (here r == g and b follows r); plain text inks the pixels that are mostly covered.
TEST_P(TextDepth, AntiAliasedEdgesBlendWithTheBackground)
{
    const int depth = GetParam();
    const int bg = makecol_depth(depth, 0, 0, 100), fg = makecol_depth(depth, 255, 255, 255);
    Bitmap strip = MakeBitmap(640, 36, bg, depth);
    alfont_textout_centre_aa(strip.get(), font36.get(), "SMASH AS MANY PEASANTS AS YOU CAN!", 320, 0, fg);

    int full = 0, between = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 640; ++x) {
            const int p = getpixel(strip.get(), x, y);
            if (p == bg)
                continue;
            if (p == fg) {
                ++full;
                continue;
            }
            ++between;
            const int r = getr_depth(depth, p), g = getg_depth(depth, p), b = getb_depth(depth, p);
            ASSERT_GE(b, getb_depth(depth, bg)) << "pixel " << x << "," << y << " outside the blend";
            ASSERT_GT(r + g, 0) << "pixel " << x << "," << y << " outside the blend";
            if (depth != 16) {  // 16 bits quantise the channels differently
                ASSERT_EQ(r, g) << x << "," << y;
                ASSERT_NEAR(b, 100 + 155 * r / 255.0, 1.0) << x << "," << y;
            }
        }
    EXPECT_GT(full, 500);
    EXPECT_GT(between, 200) << SaveFrame(strip.get(), "text_aa");

    // The same line in plain text covers exactly the pixels that are at least half text colour.
    Bitmap plain = MakeBitmap(640, 36, bg, depth);
    alfont_textout_centre_ex(plain.get(), font36.get(), "SMASH AS MANY PEASANTS AS YOU CAN!", 320, 0, fg, -1);
    int mismatched = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 640; ++x) {
            const int r = getr_depth(depth, getpixel(strip.get(), x, y));
            const bool inked = getpixel(plain.get(), x, y) == fg;
            if (r >= 132 && !inked)
                ++mismatched;
            else if (r <= 124 && inked)
                ++mismatched;
        }
    EXPECT_EQ(mismatched, 0) << SaveFrame(plain.get(), "text_plain_vs_aa");
}

// Plain text on the magenta strip (score, verdict and game-over lines) leaves exactly two colours, the
// strip's and the text's, whether written centred, left-aligned or formatted.
TEST_P(TextDepth, PlainTextHasOnlyTheTwoColours)
{
    const int depth = GetParam();
    const int magenta = makecol_depth(depth, 255, 0, 255), red = makecol_depth(depth, 255, 0, 0);
    Bitmap strip = MakeBitmap(640, 36, magenta, depth);
    alfont_textout_centre_ex(strip.get(), font36.get(), "GAME OVER!", 320, 0, red, magenta);
    alfont_textprintf_ex(strip.get(), font36.get(), 0, 0, red, -1, "MINIGAME!");
    alfont_textprintf_centre_ex(strip.get(), font36.get(), 560, 0, red, magenta, "%d", 3);
    EXPECT_EQ(PixelValues(strip.get()), (std::set<int>{magenta, red})) << SaveFrame(strip.get(), "text_plain");
}

INSTANTIATE_TEST_SUITE_P(Depths, TextDepth, ::testing::Values(32, 24, 16));

// Text drawn across the edges of the clip rectangle changes only pixels inside it, for every kind of
// call, and text across the edges of a bitmap writes nothing outside it even with clipping switched off
// (a sub-bitmap inside a larger one shows any stray write).
TEST_F(Text, DrawingIsClippedToTheClipRectangleAndTheBitmap)
{
    const int bg = makecol(10, 20, 30), fg = makecol(250, 200, 100);
    const char* line = "DON'T MISS AND DON'T LET ANY PEASANTS PASS YOU!";
    const int xs[] = {100, 320, 540};
    const int ys[] = {-20, 5, 30};

    Bitmap target = MakeBitmap(640, 60, bg);
    set_clip_rect(target.get(), 200, 10, 439, 39);  // inclusive corners
    for (int x : xs)
        for (int y : ys) {
            alfont_textout_centre_aa(target.get(), font36.get(), line, x, y, fg);
            alfont_textout_centre_ex(target.get(), font36.get(), line, x, y, fg, makecol(0, 0, 0));
            alfont_textprintf_ex(target.get(), font36.get(), x - 300, y, fg, makecol(0, 0, 0), "%s", line);
            alfont_textprintf_centre_aa_ex(target.get(), font24.get(), x, y, fg, -1, "%s", line);
        }
    int inside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool in = x >= 200 && x <= 439 && y >= 10 && y <= 39;
            if (in)
                inside += getpixel(target.get(), x, y) != bg;
            else
                ASSERT_EQ(getpixel(target.get(), x, y), bg) << "write outside the clip at " << x << "," << y;
        }
    EXPECT_GT(inside, 1000);

    for (int depth : {32, 16}) {
        SCOPED_TRACE(depth);
        const int pbg = makecol_depth(depth, 10, 20, 30), pfg = makecol_depth(depth, 250, 200, 100);
        Bitmap parent = MakeBitmap(400, 200, pbg, depth);
        Bitmap sub(create_sub_bitmap(parent.get(), 100, 80, 200, 40));
        set_clip_state(sub.get(), 0);
        const int positions[][2] = {{0, -20}, {200, 20}, {100, 30}, {-150, 0}, {350, 0},
                                    {INT_MAX, 0}, {INT_MIN, 0}, {0, INT_MAX}, {0, INT_MIN}};
        for (const auto& p : positions) {
            alfont_textout_centre_aa(sub.get(), font36.get(), line, p[0], p[1], pfg);
            alfont_textout_centre_ex(sub.get(), font36.get(), line, p[0], p[1], pfg, makecol_depth(depth, 0, 0, 0));
            alfont_textprintf_ex(sub.get(), font36.get(), p[0], p[1], pfg, -1, "%s", line);
        }
        int changed = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x) {
                const bool in = x >= 100 && x < 300 && y >= 80 && y < 120;
                if (in)
                    changed += getpixel(parent.get(), x, y) != pbg;
                else
                    ASSERT_EQ(getpixel(parent.get(), x, y), pbg) << "write outside the bitmap at " << x << "," << y;
            }
        EXPECT_GT(changed, 500);
    }
}

// The printf variants format their arguments: the same pixels as the text written out, and different
// pixels for a different value; output longer than the buffer is cut, not overrun.
TEST_F(Text, PrintfVariantsFormatTheirArguments)
{
    const int magenta = makecol(255, 0, 255), black = makecol(0, 0, 0);
    struct Case {
        const char* text;
        void (*printed)(BITMAP*, ALFONT_FONT*, int, int);
    };
    const Case cases[] = {
        {"SCORE: 123456", [](BITMAP* b, ALFONT_FONT* f, int c, int bg) {
             alfont_textprintf_ex(b, f, 10, 0, c, bg, "SCORE: %d", 123456);
         }},
        {"66%", [](BITMAP* b, ALFONT_FONT* f, int c, int bg) {
             alfont_textprintf_ex(b, f, 10, 0, c, bg, "%d%%", 200 / 3);
         }},
        {"COMBO: 42", [](BITMAP* b, ALFONT_FONT* f, int c, int bg) {
             alfont_textprintf_ex(b, f, 10, 0, c, bg, "COMBO: %d", 42);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Bitmap printed = MakeBitmap(640, 24, magenta);
        c.printed(printed.get(), font24.get(), black, magenta);
        Bitmap expected = MakeBitmap(640, 24, magenta);
        alfont_textprintf_ex(expected.get(), font24.get(), 10, 0, black, magenta, "%s", c.text);
        EXPECT_TRUE(SamePixels(printed.get(), expected.get())) << SaveFrame(printed.get(), "text_printf");
        const Box ink = InkBox(printed.get(), magenta);
        EXPECT_NEAR(ink.x0, 10, 3);
        EXPECT_NEAR(ink.Width(), alfont_text_length(font24.get(), c.text), 4);
    }

    Bitmap a = MakeBitmap(640, 36, black), b = MakeBitmap(640, 36, black);
    alfont_textprintf_centre_ex(a.get(), font36.get(), 320, 0, makecol(0, 0, 0), -1, "%d", 2);
    alfont_textprintf_centre_ex(a.get(), font36.get(), 320, 0, makecol(255, 255, 255), -1, "STAGE %d", 12);
    alfont_textprintf_centre_aa_ex(b.get(), font36.get(), 320, 0, makecol(255, 255, 255), black, "STAGE %d", 13);
    Bitmap c = MakeBitmap(640, 36, black);
    alfont_textout_centre_ex(c.get(), font36.get(), "STAGE 12", 320, 0, makecol(255, 255, 255), -1);
    EXPECT_TRUE(SamePixels(a.get(), c.get()));
    EXPECT_FALSE(SamePixels(a.get(), b.get()));

    const std::string longText(5000, 'W');
    Bitmap strip = MakeBitmap(640, 36, black);
    alfont_textprintf_centre_aa_ex(strip.get(), font36.get(), 320, 0, makecol(255, 255, 255), black, "%s%s",
                                   longText.c_str(), longText.c_str());
    alfont_textprintf_ex(strip.get(), font36.get(), 0, 0, makecol(255, 255, 255), black, "%s", longText.c_str());
    EXPECT_GT(CountOther(strip.get(), 0, 0, 640, 36, Rgb{0, 0, 0}), 1000);
}

// The two plain calls draw their text as it stands, percent signs and all: the same pixels as that text
// passed through "%s", and ink as wide as the text's own length.
TEST_F(Text, PlainCallsTakeTheirTextLiterally)
{
    const int black = makecol(0, 0, 0), white = makecol(255, 255, 255);
    for (const char* text : {"100% %d%%", "%x%x%x%x", "66%", "%d%%d"}) {
        SCOPED_TRACE(text);
        Bitmap aa = MakeBitmap(640, 36, black), aaWant = MakeBitmap(640, 36, black);
        alfont_textout_centre_aa(aa.get(), font36.get(), text, 320, 0, white);
        alfont_textprintf_centre_aa_ex(aaWant.get(), font36.get(), 320, 0, white, -1, "%s", text);
        EXPECT_TRUE(SamePixels(aa.get(), aaWant.get())) << SaveFrame(aa.get(), "text_literal_aa");

        Bitmap plain = MakeBitmap(640, 36, black), plainWant = MakeBitmap(640, 36, black);
        alfont_textout_centre_ex(plain.get(), font36.get(), text, 320, 0, white, black);
        alfont_textprintf_centre_ex(plainWant.get(), font36.get(), 320, 0, white, black, "%s", text);
        EXPECT_TRUE(SamePixels(plain.get(), plainWant.get())) << SaveFrame(plain.get(), "text_literal");

        const int length = alfont_text_length(font36.get(), text);
        EXPECT_NEAR(InkBox(aa.get(), black).Width(), length, 8);
        EXPECT_NEAR(InkBox(plain.get(), black).Width(), length, 8);
    }
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        char pattern[] = "/tmp/pk_text_XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string dir;
};

std::string ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fonts loaded from the same bytes hold one copy of them, which lives as long as any of them: the
// last one left still draws as a fresh load does. Other bytes (the same font with a byte appended)
// are a copy of their own.
TEST_F(TempDir, FontsOfTheSameFileShareOneCopyOfIt)
{
    const std::string bytes = ReadAll(kFontPath);
    ASSERT_GT(bytes.size(), 1000u);
    const std::string path = Write("a.ttf", bytes);
    Font first(alfont_load_font(path.c_str())), second(alfont_load_font(path.c_str()));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->data.get(), second->data.get());
    Font other(alfont_load_font(Write("b.ttf", bytes + "x").c_str()));
    ASSERT_TRUE(other);
    EXPECT_NE(other->data.get(), first->data.get());
    EXPECT_EQ(other->data->size(), bytes.size() + 1);

    first.reset();
    alfont_set_font_size(second.get(), 36);
    Font fresh(alfont_load_font(kFontPath));
    alfont_set_font_size(fresh.get(), 36);
    Bitmap shared = MakeBitmap(640, 36, 0), alone = MakeBitmap(640, 36, 0);
    alfont_textout_centre_aa(shared.get(), second.get(), "GAME OVER!", 320, 0, makecol(255, 0, 0));
    alfont_textout_centre_aa(alone.get(), fresh.get(), "GAME OVER!", 320, 0, makecol(255, 0, 0));
    EXPECT_TRUE(SamePixels(shared.get(), alone.get()));
    EXPECT_GT(InkBox(shared.get(), 0).Width(), 100);
}

// Files that are not a usable font give no handle; a NULL font, bitmap or string draws nothing and
// every call takes them without crashing.
TEST_F(TempDir, BadFontFilesGiveNullAndNullDrawsNothing)
{
    const std::string real = ReadAll(kFontPath);
    ASSERT_GT(real.size(), 1000u);
    std::string garbage(4096, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::string wrongMagic = real;
    wrongMagic[0] ^= 0x5a, wrongMagic[1] ^= 0x5a, wrongMagic[2] ^= 0x5a, wrongMagic[3] ^= 0x5a;

    const std::string paths[] = {
        dir + "/missing.ttf",
        Write("empty.ttf", ""),
        Write("garbage.ttf", garbage),
        Write("header-only.ttf", real.substr(0, 12)),
        Write("wrong-magic.ttf", wrongMagic),
        Write("image.ttf", "BM" + std::string(200, '\x01')),
        dir,  // a directory
        "/dev/zero",
    };
    for (const std::string& path : paths)
        EXPECT_EQ(alfont_load_font(path.c_str()), nullptr) << path;
    EXPECT_EQ(alfont_load_font(nullptr), nullptr);

    Bitmap strip = MakeBitmap(640, 36, makecol(255, 0, 255));
    const int white = makecol(255, 255, 255);
    alfont_textout_centre_aa(strip.get(), nullptr, "GAME OVER!", 320, 0, white);
    alfont_textout_centre_ex(strip.get(), nullptr, "GAME OVER!", 320, 0, white, 0);
    alfont_textprintf_ex(strip.get(), nullptr, 0, 0, white, 0, "SCORE: %d", 5);
    alfont_textprintf_centre_ex(strip.get(), nullptr, 320, 0, white, 0, "%d", 3);
    alfont_textprintf_centre_aa_ex(strip.get(), nullptr, 320, 0, white, 0, "STAGE %d", 1);
    EXPECT_EQ(PixelValues(strip.get()), (std::set<int>{makecol(255, 0, 255)}));
    EXPECT_EQ(alfont_text_length(nullptr, "GAME OVER!"), 0);
    EXPECT_EQ(alfont_text_height(nullptr), 0);
    EXPECT_EQ(alfont_set_font_size(nullptr, 24), -1);
    alfont_destroy_font(nullptr);

    Font font = LoadFont(24);
    ASSERT_TRUE(font);
    alfont_textout_centre_aa(nullptr, font.get(), "GAME OVER!", 320, 0, white);
    alfont_textprintf_centre_aa_ex(nullptr, font.get(), 320, 0, white, 0, "%d", 1);
    alfont_textout_centre_ex(strip.get(), font.get(), nullptr, 320, 0, white, 0);
    EXPECT_EQ(alfont_text_length(font.get(), nullptr), 0);
    EXPECT_EQ(PixelValues(strip.get()), (std::set<int>{makecol(255, 0, 255)}));
    EXPECT_EQ(alfont_set_font_size(font.get(), 0), -1);
    EXPECT_EQ(alfont_set_font_size(font.get(), 100000), -1);
}

// Every printable pair kerns by the font's own amount, at each size the game uses and after the size
// changes, while the font keeps only the rows and columns of characters that kern with something.
TEST_F(Text, KerningOfEveryPrintablePairIsTheFonts)
{
    Font f(alfont_load_font(kFontPath));
    ASSERT_TRUE(f);
    for (int size : {24, 36, 24}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(alfont_set_font_size(f.get(), size), 0);
        int kerned = 0;
        for (int l = pktext::kFirstPrintable; l <= pktext::kLastPrintable; ++l)
            for (int r = pktext::kFirstPrintable; r <= pktext::kLastPrintable; ++r) {
                FT_Vector delta{0, 0};
                FT_Get_Kerning(f->face, FT_Get_Char_Index(f->face, l), FT_Get_Char_Index(f->face, r),
                               FT_KERNING_UNFITTED, &delta);
                ASSERT_EQ(pktext::KerningBetween(f.get(), l, r), delta.x) << char(l) << char(r);
                kerned += delta.x != 0;
            }
        EXPECT_GT(kerned, 100) << "the game's font kerns";
        EXPECT_LT(f->kerning.size(), size_t(pktext::kPrintableCount * pktext::kPrintableCount / 4));
    }
}

// A screen draws the same lines every frame: after the first frame no glyph is rasterised again, for
// either kind of text and for characters outside ASCII too.
TEST_F(Text, RepeatedDrawsUseTheGlyphCache)
{
    Bitmap strip = MakeBitmap(640, 36, makecol(0, 0, 0));
    auto frame = [&](int score) {
        clear_to_color(strip.get(), makecol(255, 0, 255));
        alfont_textprintf_ex(strip.get(), font24.get(), 10, 0, 0, makecol(255, 0, 255), "SCORE: %d", score);
        alfont_textprintf_centre_aa_ex(strip.get(), font36.get(), 320, 0, makecol(255, 255, 255), 0,
                                       "%s", "DON'T MISS AND DON'T LET ANY PEASANTS PASS YOU! \xc3\xa9\xe2\x82\xac");
    };
    frame(100);
    const unsigned long afterFirst = alfont_glyph_rasterisations();
    for (int score = 101; score < 200; ++score)
        frame(score);
    EXPECT_EQ(alfont_glyph_rasterisations(), afterFirst);

    // A new handle of the same file has a cache of its own, filled when it is sized.
    Font other = LoadFont(36);
    EXPECT_GT(alfont_glyph_rasterisations(), afterFirst);
}

// Several handles of the one file at different sizes live side by side; one can be destroyed, and a
// handle that outlives alfont_exit still draws and is destroyed cleanly.
TEST_F(Text, HandlesAreIndependent)
{
    EXPECT_EQ(alfont_text_height(font24.get()), 24);
    EXPECT_EQ(alfont_text_height(font36.get()), 36);
    const int w24 = alfont_text_length(font24.get(), "SCORE: 123456");
    const int w36 = alfont_text_length(font36.get(), "SCORE: 123456");
    EXPECT_GT(w24, 60);
    EXPECT_NEAR(w36, w24 * 1.5, w24 * 0.15);

    Bitmap before = MakeBitmap(640, 36, 0);
    alfont_textout_centre_aa(before.get(), font36.get(), "HIT", 320, 0, makecol(255, 255, 255));
    {
        Font extra = LoadFont(24);
        Font extra36 = LoadFont(36);
    }
    alfont_exit();
    Bitmap after = MakeBitmap(640, 36, 0);
    alfont_textout_centre_aa(after.get(), font36.get(), "HIT", 320, 0, makecol(255, 255, 255));
    EXPECT_TRUE(SamePixels(before.get(), after.get()));
    Font loadedAfterExit = LoadFont(24);
    EXPECT_TRUE(loadedAfterExit);
    font36.reset();
    font24.reset();
    loadedAfterExit.reset();
    EXPECT_EQ(alfont_init(), 0);
}

// Text that is not plain ASCII (UTF-8, Latin-1 bytes, broken sequences, control characters, a great many
// distinct characters) is measured and drawn without crashing or leaving the strip.
TEST_F(Text, NonAsciiInputIsSafe)
{
    std::string many;
    for (unsigned cp = 0xa0; cp < 0x800; ++cp) {  // more distinct characters than the cache keeps
        many += static_cast<char>(0xc0 | (cp >> 6));
        many += static_cast<char>(0x80 | (cp & 0x3f));
    }
    const std::string lines[] = {
        "CAF\xc3\x89 \xe2\x82\xac 5",      // UTF-8
        "CAF\xc9 \xe9\xe8",                // Latin-1
        "\xe2\x82",                        // cut short at the end
        "\xc0\x80\xed\xa0\x80\xf8\x88\x80\x80\x80\xff\xfe",  // overlong, surrogate, invalid
        "\x01\x02\t\n\x7f HIT",
        many,
    };
    Bitmap parent = MakeBitmap(700, 100, makecol(1, 2, 3));
    Bitmap strip(create_sub_bitmap(parent.get(), 30, 30, 640, 36));
    for (const std::string& line : lines) {
        EXPECT_GE(alfont_text_length(font36.get(), line.c_str()), 0);
        alfont_textout_centre_aa(strip.get(), font36.get(), line.c_str(), 320, 0, makecol(255, 255, 255));
        alfont_textout_centre_ex(strip.get(), font24.get(), line.c_str(), 320, 0, makecol(255, 255, 255), 0);
    }
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 700; ++x)
            if (x < 30 || x >= 670 || y < 30 || y >= 66) {
                ASSERT_EQ(getpixel(parent.get(), x, y), makecol(1, 2, 3)) << x << "," << y;
            }
    EXPECT_EQ(alfont_text_length(font36.get(), "\x01\x02"), 0);
    EXPECT_EQ(alfont_text_length(font36.get(), "A\x01" "B"), alfont_text_length(font36.get(), "AB"));
}

}  // namespace
