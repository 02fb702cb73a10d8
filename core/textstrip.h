// Text for the screens: the game font owned by a handle, lines written in it (or, without
// "carbon.ttf", in Allegro's built-in font scaled to about the same height), and the text strip, a
// 640-wide bitmap one line is written into before it is copied to back_buffer.
#pragma once
#include <allegro.h>

#include "core/drawnboxes.h"
#include "platform/text/ttftext.h"

// One loaded font at one size. Released by Release() or by the destructor, so a screen that is left
// early (a test's frame script throwing through FlipScreen) frees it too.
class GAMEFONT {
public:
    GAMEFONT() = default;
    ~GAMEFONT() { Release(); }
    GAMEFONT(const GAMEFONT&) = delete;
    GAMEFONT& operator=(const GAMEFONT&) = delete;

    // Releases what the handle held, then loads the file at the size. A missing or unusable file
    // leaves the handle empty; the size is kept either way, for the built-in font's scale.
    void Load(const char* filename, int size);
    void Release();
    ALFONT_FONT* Handle() const { return font; }
    bool Loaded() const { return font != nullptr; }
    int Size() const { return size; }

private:
    ALFONT_FONT* font = nullptr;
    int size = 0;
};

enum TextAlign { TEXT_LEFT, TEXT_CENTRE };

// Writes one line with its top at y: left-aligned at x or centred on x. A background of -1 or of the
// mask colour leaves the target as it is behind the glyphs. Anti-aliased edges blend with what is
// under them, except on magenta, where a glyph pixel is the colour or stays magenta (no pink fringe once
// the strip is copied). With an empty font the line is written in Allegro's built-in 8x8 font, never
// anti-aliased, enlarged size/8 times (at least once) in height and as much or less in width so that
// it fits the target's width (centred: on both sides of x), but at most twice as high as wide.
void WriteLine(BITMAP* target, const GAMEFONT& font, TextAlign align, int x, int y, int colour,
               int background, bool antialiased, const char* text);
void WriteLinef(BITMAP* target, const GAMEFONT& font, TextAlign align, int x, int y, int colour,
                int background, bool antialiased, const char* format, ...)
    __attribute__((format(printf, 9, 10)));
// The box of target that WriteLine (or WriteLinef) with these arguments may write, before target's
// clip cuts it; the colour and anti-aliasing do not move any pixel.
BOX LineBox(BITMAP* target, const GAMEFONT& font, TextAlign align, int x, int y, int background, const char* text);
BOX LineBoxf(BITMAP* target, const GAMEFONT& font, TextAlign align, int x, int y, int background,
             const char* format, ...) __attribute__((format(printf, 7, 8)));

// The mask colour, magenta, in the screen's format.
int MaskColour();

// A 640 x height bitmap in the screen's format, freed when the strip goes. Filled with the mask colour,
// the strip only puts the colour down in the columns text is written into (LineBox), and the masked copies copy only those columns: the rest would be left out anyway.
// Bitmap() hands out the whole strip, filled.
class TEXTSTRIP {
public:
    explicit TEXTSTRIP(int height);
    ~TEXTSTRIP();
    TEXTSTRIP(const TEXTSTRIP&) = delete;
    TEXTSTRIP& operator=(const TEXTSTRIP&) = delete;

    BITMAP* Bitmap() const;
    // The columns [*from, *to) that may hold anything but the mask colour: those text was written into
    // since the last fill with the mask colour, or all of them after any other fill or Bitmap().
    void WrittenColumns(int* from, int* to) const;
    void Fill(int colour);
    void FillMask();  // magenta: over the run's scene
    void FillBlack(); // on black screens
    void Write(const GAMEFONT& font, TextAlign align, int x, int y, int colour, int background,
               bool antialiased, const char* format, ...) __attribute__((format(printf, 9, 10)));
    // To back_buffer at (x, y), leaving out the magenta pixels.
    void CopyMasked(int x, int y);
    // To back_buffer at (x, y) after set_trans_blender(255, 255, 255, alpha), leaving out the magenta
    // pixels; an alpha of 0 or below draws nothing.
    void CopyTranslucent(int x, int y, int alpha);

private:
    // Columns [left, right) made the mask colour (and perhaps written into since), when the rest is
    // the mask colour without having been filled.
    void Cover(int left, int right) const;
    BITMAP* bmp;
    mutable bool maskPending = false;  // the columns outside [left, right) are magenta, not yet filled
    mutable int left = 0, right = 0;
};
