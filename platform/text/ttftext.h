// TrueType text on Allegro bitmaps: the alfont_* calls the screens make, drawn from a per-font glyph
// cache that FreeType fills once per glyph and size. FreeType itself stays inside platform/text.
#pragma once

struct BITMAP;
typedef struct BITMAP BITMAP;

typedef struct ALFONT_FONT ALFONT_FONT;

// Starts and stops the rasteriser. Fonts still loaded at alfont_exit stay usable until destroyed.
// Both may be called more than once; alfont_init returns 0 on success.
int alfont_init(void);
void alfont_exit(void);

// Loads a TrueType/OpenType file. NULL when it is missing, unreadable, too large or not a scalable font.
// Every load is independent: several handles of one file may live side by side.
ALFONT_FONT* alfont_load_font(const char* filename);
// h is the line height in pixels: every printable ASCII glyph of a line drawn at y lies in rows
// y .. y + h - 1. Returns 0 on success, -1 for a NULL handle or a height outside 1..1024.
int alfont_set_font_size(ALFONT_FONT* f, int h);
void alfont_destroy_font(ALFONT_FONT* f);

// The rectangle [*x0, *x1) x [*y0, *y1) that s drawn at (x, y) (centred on x when centre is not 0) may
// write, before the target's clip cuts it: every glyph's box and, with a background other than -1, the
// line's box. Empty (all 0) for a NULL font or text, or a line that draws nothing. The screens drawn on
// black use it to clear only what they drew.
void alfont_text_box(ALFONT_FONT* f, const char* s, int x, int y, int centre, int background, int* x0, int* y0,
                     int* x1, int* y1);

// Width in pixels of s (the sum of its advances) and the line height set by alfont_set_font_size.
int alfont_text_length(ALFONT_FONT* f, const char* s);
int alfont_text_height(ALFONT_FONT* f);

// The text's top is at y. Colours are makecol values of the target's depth; a background of -1 is
// transparent, any other fills the text's line box first. _aa blends glyph coverage over the target;
// the others set the pixels covered at least half to the colour. A target pixel in the bitmap's mask
// colour counts as no background: _aa draws there as the others do, so a strip copied without its mask
// pixels shows no edge blended toward magenta. Output is clipped to the target's clip rectangle.
void alfont_textout_centre_aa(BITMAP* bmp, ALFONT_FONT* f, const char* s, int x, int y, int colour);
void alfont_textout_centre_ex(BITMAP* bmp, ALFONT_FONT* f, const char* s, int x, int y, int colour,
                              int background);

// printf-style variants; the formatted text is cut at 1023 bytes.
void alfont_textprintf_ex(BITMAP* bmp, ALFONT_FONT* f, int x, int y, int colour, int background,
                          const char* fmt, ...) __attribute__((format(printf, 7, 8)));
void alfont_textprintf_centre_ex(BITMAP* bmp, ALFONT_FONT* f, int x, int y, int colour, int background,
                                 const char* fmt, ...) __attribute__((format(printf, 7, 8)));
void alfont_textprintf_aa_ex(BITMAP* bmp, ALFONT_FONT* f, int x, int y, int colour, int background,
                             const char* fmt, ...) __attribute__((format(printf, 7, 8)));
void alfont_textprintf_centre_aa_ex(BITMAP* bmp, ALFONT_FONT* f, int x, int y, int colour,
                                    int background, const char* fmt, ...)
    __attribute__((format(printf, 7, 8)));

// How many glyphs FreeType has rasterised since start-up, over all fonts: steady frames add none.
unsigned long alfont_glyph_rasterisations(void);
