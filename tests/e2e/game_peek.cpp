// Counts the pixels of one exact colour inside regions of the X display's root window, for the
// end-to-end game test's player, which must react within a fraction of a second to what the game
// shows. Usage: game_peek X Y W H R G B [X Y W H R G B ...]; prints one count per region.
#include <cstdio>
#include <cstdlib>

#include "tests/e2e/xpixels.h"

int main(int argc, char** argv)
{
    if (argc < 8 || (argc - 1) % 7 != 0) {
        fprintf(stderr, "usage: %s X Y W H R G B [X Y W H R G B ...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attrs;
    XGetWindowAttributes(display, root, &attrs);
    for (int a = 1; a + 6 < argc; a += 7) {
        int v[7];
        for (int i = 0; i < 7; ++i)
            v[i] = atoi(argv[a + i]);
        // Clip the region to the screen; an empty region counts 0.
        int x0 = v[0] < 0 ? 0 : v[0], y0 = v[1] < 0 ? 0 : v[1];
        int x1 = v[0] + v[2] > attrs.width ? attrs.width : v[0] + v[2];
        int y1 = v[1] + v[3] > attrs.height ? attrs.height : v[1] + v[3];
        long count = 0;
        if (x1 > x0 && y1 > y0) {
            XImage* image = XGetImage(display, root, x0, y0, x1 - x0, y1 - y0, AllPlanes, ZPixmap);
            if (!image) {
                fprintf(stderr, "%s: cannot read the screen\n", argv[0]);
                return 2;
            }
            for (int y = 0; y < y1 - y0; ++y)
                for (int x = 0; x < x1 - x0; ++x)
                    count += PixelIs(image, x, y, v[4], v[5], v[6]);
            XDestroyImage(image);
        }
        printf("%ld\n", count);
    }
    XCloseDisplay(display);
    return 0;
}
