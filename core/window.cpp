#include "core/window.h"

#include <allegro.h>
#include <xalleg.h>

// Allegro's X11 icon, in XPM form; documented by Allegro but declared in none of its headers.
extern "C" void* allegro_icon;

void NameWindow(const char* const* iconXpm)
{
    xwin_set_window_name("pebbleknot", "pebbleknot");
    if (iconXpm)
        allegro_icon = const_cast<char**>(iconXpm);
}
