// Writes the icon a window gives the window manager (its WM_HINTS icon pixmap, with the icon mask's
// transparent pixels black) as a binary PPM, so a test can compare it with the icon file.
// Usage: window_icon_dump WINDOW-ID > icon.ppm
#include <cstdio>
#include <cstdlib>

#include "tests/e2e/xpixels.h"

namespace {
XImage* Grab(Display* display, Pixmap pixmap, unsigned& w, unsigned& h)
{
    Window root;
    int x, y;
    unsigned border, depth;
    if (!XGetGeometry(display, pixmap, &root, &x, &y, &w, &h, &border, &depth))
        return nullptr;
    return XGetImage(display, pixmap, 0, 0, w, h, AllPlanes, ZPixmap);
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    XWMHints* hints = XGetWMHints(display, static_cast<Window>(strtoul(argv[1], nullptr, 0)));
    if (!hints || !(hints->flags & IconPixmapHint)) {
        fprintf(stderr, "%s: the window has no icon pixmap\n", argv[0]);
        return 1;
    }
    unsigned w, h, mw = 0, mh = 0;
    XImage* icon = Grab(display, hints->icon_pixmap, w, h);
    XImage* mask = (hints->flags & IconMaskHint) ? Grab(display, hints->icon_mask, mw, mh) : nullptr;
    if (!icon) {
        fprintf(stderr, "%s: cannot read the icon pixmap\n", argv[0]);
        return 1;
    }
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    printf("P6\n%u %u\n255\n", w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(icon, x, y);
            const bool shown = !mask || (x < mw && y < mh && XGetPixel(mask, x, y));
            const unsigned char rgb[3] = {
                static_cast<unsigned char>(shown ? Channel(p, visual->red_mask) : 0),
                static_cast<unsigned char>(shown ? Channel(p, visual->green_mask) : 0),
                static_cast<unsigned char>(shown ? Channel(p, visual->blue_mask) : 0)};
            fwrite(rgb, 1, 3, stdout);
        }
    return 0;
}
