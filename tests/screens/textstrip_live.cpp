#include "tests/screens/textstrip_live.h"

#include <allegro.h>

#include <set>

#include "platform/text/ttftext.h"

namespace {

// Never freed: Allegro destroys its last bitmaps from an exit handler, after static objects are gone.
std::set<BITMAP*>& LiveBitmaps()
{
    static auto* live = new std::set<BITMAP*>;
    return *live;
}
std::set<ALFONT_FONT*>& LiveFonts()
{
    static auto* live = new std::set<ALFONT_FONT*>;
    return *live;
}

void (*chainedCreated)(BITMAP*) = nullptr;
int (*chainedDestroy)(BITMAP*) = nullptr;

void Created(BITMAP* bmp)
{
    LiveBitmaps().insert(bmp);
    if (chainedCreated)
        chainedCreated(bmp);
}

// Returning 0 lets Allegro free the bitmap as usual.
int Destroyed(BITMAP* bmp)
{
    LiveBitmaps().erase(bmp);
    return chainedDestroy ? chainedDestroy(bmp) : 0;
}

}  // namespace

// The text layer's load and destroy, under their C++ names (ttftext.h declares them with C++ linkage).
extern "C" ALFONT_FONT* __real__Z16alfont_load_fontPKc(const char* filename);
extern "C" void __real__Z19alfont_destroy_fontP11ALFONT_FONT(ALFONT_FONT* f);

extern "C" ALFONT_FONT* __wrap__Z16alfont_load_fontPKc(const char* filename)
{
    ALFONT_FONT* f = __real__Z16alfont_load_fontPKc(filename);
    if (f)
        LiveFonts().insert(f);
    return f;
}

extern "C" void __wrap__Z19alfont_destroy_fontP11ALFONT_FONT(ALFONT_FONT* f)
{
    LiveFonts().erase(f);
    __real__Z19alfont_destroy_fontP11ALFONT_FONT(f);
}

namespace livehandles {

void Watch()
{
    if (system_driver && system_driver->created_bitmap != Created) {
        chainedCreated = system_driver->created_bitmap;
        chainedDestroy = system_driver->destroy_bitmap;
        system_driver->created_bitmap = Created;
        system_driver->destroy_bitmap = Destroyed;
    }
}

int Bitmaps() { return static_cast<int>(LiveBitmaps().size()); }
int Fonts() { return static_cast<int>(LiveFonts().size()); }

}  // namespace livehandles
