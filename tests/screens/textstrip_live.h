// What a screen holds while it runs: Allegro bitmaps, seen through the system driver's bitmap hooks, and
// fonts of the text layer, seen by wrapping alfont_load_font and alfont_destroy_font at link time (a test
// program links textstrip_live to get both). Counts start when Watch() is first called.
#pragma once

namespace livehandles {

// Starts counting; safe to call again (after HeadlessStart in every test).
void Watch();
// Bitmaps created since Watch() and not yet destroyed (sub-bitmaps are not counted).
int Bitmaps();
// Fonts loaded (non-null) and not yet destroyed.
int Fonts();

}  // namespace livehandles
