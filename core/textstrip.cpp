#include "core/textstrip.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/graphics.h"
#include "platform/draw/blit.h"

void GAMEFONT::Load(const char* filename, int newSize)
{
    Release();
    size = newSize;
    font = alfont_load_font(filename);
    if (font && alfont_set_font_size(font, newSize) != 0)
        Release();
}

void GAMEFONT::Release()
{
    if (font) {
        alfont_destroy_font(font);
        font = nullptr;
    }
}

int MaskColour() { return makecol(255, 0, 255); }

namespace {
// The built-in font drawn into a small masked bitmap and stretched onto the target: size/8 times as
// high, and as wide as that or narrower, so that the line fits the target's width where the font's
// condensed line would (the intro's longest line is 47 characters); never more than twice as high as
// wide, so narrow lines stay legible.
struct FallbackPlace {
    int w, h;    // the line in the built-in font, unscaled; 0 when there is nothing to draw
    int sx, sy;  // its scale
    int left;    // where its left edge lands on the target
};
FallbackPlace PlaceFallback(int targetWidth, int size, TextAlign align, int x, const char* text)
{
    const int w = text_length(font, text), h = text_height(font);
    if (w <= 0 || h <= 0)
        return {0, 0, 1, 1, x};
    const int room = align == TEXT_CENTRE ? 2 * std::min(x, targetWidth - x) : targetWidth - x;
    const int high = std::max(size / 8, 1);
    const int wide = std::max(std::min(high, room / w), 1);
    const int sx = wide, sy = std::min(high, 2 * wide);
    return {w, h, sx, sy, align == TEXT_CENTRE ? x - w * sx / 2 : x};
}

void WriteFallback(BITMAP* target, int size, TextAlign align, int x, int y, int colour, int background,
                   const char* text)
{
    const FallbackPlace p = PlaceFallback(target->w, size, align, x, text);
    if (p.w <= 0)
        return;
    if (background != -1 && background != MaskColour())
        rectfill(target, p.left, y, p.left + p.w * p.sx - 1, y + p.h * p.sy - 1, background);
    BITMAP* line = create_bitmap(p.w, p.h);
    if (!line)
        return;
    clear_to_color(line, bitmap_mask_color(line));
    textout_ex(line, font, text, 0, 0, colour, -1);
    masked_stretch_blit(line, target, 0, 0, p.w, p.h, p.left, y, p.w * p.sx, p.h * p.sy);
    destroy_bitmap(line);
}

void WriteV(BITMAP* target, const GAMEFONT& f, TextAlign align, int x, int y, int colour,
            int background, bool antialiased, const char* format, va_list args)
{
    char text[1024];
    vsnprintf(text, sizeof text, format, args);
    WriteLine(target, f, align, x, y, colour, background, antialiased, text);
}
}  // namespace

void WriteLine(BITMAP* target, const GAMEFONT& f, TextAlign align, int x, int y, int colour,
               int background, bool antialiased, const char* text)
{
    if (!target || !text)
        return;
    if (!f.Loaded()) {
        WriteFallback(target, f.Size(), align, x, y, colour, background, text);
        return;
    }
    ALFONT_FONT* h = f.Handle();
    // Literal text goes through "%s", never as a format of its own.
    if (antialiased) {
        if (align == TEXT_CENTRE)
            alfont_textprintf_centre_aa_ex(target, h, x, y, colour, background, "%s", text);
        else
            alfont_textprintf_aa_ex(target, h, x, y, colour, background, "%s", text);
    } else {
        if (align == TEXT_CENTRE)
            alfont_textprintf_centre_ex(target, h, x, y, colour, background, "%s", text);
        else
            alfont_textprintf_ex(target, h, x, y, colour, background, "%s", text);
    }
}

BOX LineBox(BITMAP* target, const GAMEFONT& f, TextAlign align, int x, int y, int background, const char* text)
{
    if (!target || !text)
        return {};
    if (!f.Loaded()) {
        const FallbackPlace p = PlaceFallback(target->w, f.Size(), align, x, text);
        return p.w <= 0 ? BOX{} : BOX{p.left, y, p.left + p.w * p.sx, y + p.h * p.sy};
    }
    BOX b;
    alfont_text_box(f.Handle(), text, x, y, align == TEXT_CENTRE, background, &b.x0, &b.y0, &b.x1, &b.y1);
    return b;
}

BOX LineBoxf(BITMAP* target, const GAMEFONT& f, TextAlign align, int x, int y, int background, const char* format,
             ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return LineBox(target, f, align, x, y, background, text);
}

void WriteLinef(BITMAP* target, const GAMEFONT& f, TextAlign align, int x, int y, int colour,
                int background, bool antialiased, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteV(target, f, align, x, y, colour, background, antialiased, format, args);
    va_end(args);
}

TEXTSTRIP::TEXTSTRIP(int height) : bmp(create_bitmap(640, height)) {}

TEXTSTRIP::~TEXTSTRIP()
{
    if (bmp)
        destroy_bitmap(bmp);
}

// The hull of [left, right) and the columns asked for, cut to the strip; what it adds is filled.
void TEXTSTRIP::Cover(int from, int to) const
{
    if (!bmp || !maskPending)
        return;
    from = std::max(from, 0);
    to = std::min(to, bmp->w);
    if (from >= to)
        return;
    if (left >= right) {
        left = right = from;
    }
    const int mask = MaskColour();
    if (from < left)
        rectfill(bmp, from, 0, left - 1, bmp->h - 1, mask);
    if (to > right)
        rectfill(bmp, right, 0, to - 1, bmp->h - 1, mask);
    left = std::min(left, from);
    right = std::max(right, to);
}

BITMAP* TEXTSTRIP::Bitmap() const
{
    if (maskPending) {
        Cover(0, bmp->w);
        maskPending = false;
    }
    return bmp;
}

void TEXTSTRIP::WrittenColumns(int* from, int* to) const
{
    *from = maskPending ? left : 0;
    *to = maskPending ? right : bmp ? bmp->w : 0;
}

void TEXTSTRIP::Fill(int colour)
{
    if (!bmp)
        return;
    maskPending = colour == MaskColour();
    left = right = 0;
    if (!maskPending)
        ClearBitmap(bmp, colour);
}

void TEXTSTRIP::FillMask() { Fill(MaskColour()); }

void TEXTSTRIP::FillBlack() { Fill(makecol(0, 0, 0)); }

void TEXTSTRIP::Write(const GAMEFONT& f, TextAlign align, int x, int y, int colour, int background,
                      bool antialiased, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (maskPending) {
        const BOX box = LineBox(bmp, f, align, x, y, background, text);
        if (!box.Empty())
            Cover(box.x0, box.x1);
    }
    WriteLine(bmp, f, align, x, y, colour, background, antialiased, text);
}

void TEXTSTRIP::CopyMasked(int x, int y)
{
    if (!bmp)
        return;
    if (!maskPending)
        MaskedBlit(bmp, back_buffer, 0, 0, x, y, bmp->w, bmp->h);
    else if (left < right)
        MaskedBlit(bmp, back_buffer, left, 0, x + left, y, right - left, bmp->h);
}

void TEXTSTRIP::CopyTranslucent(int x, int y, int alpha)
{
    if (!bmp)
        return;
    if (!maskPending) {
        TransSprite(back_buffer, bmp, x, y, alpha);
    } else if (left < right) {
        // The written columns as a sprite of their own: the same pixels, the rest being left out anyway.
        BITMAP* part = create_sub_bitmap(bmp, left, 0, right - left, bmp->h);
        if (part) {
            TransSprite(back_buffer, part, x + left, y, alpha);
            destroy_bitmap(part);
        }
    }
}
