// The game window's identity for the desktop: its X11 class, which a dock matches to the desktop entry
// (StartupWMClass), and its icon. Allegro reads both when install_allegro makes the window.
#pragma once

// iconXpm: XPM data (the game links in its own), or nullptr to keep Allegro's icon.
void NameWindow(const char* const* iconXpm);
