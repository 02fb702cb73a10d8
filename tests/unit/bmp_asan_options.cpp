// Sanitizer settings for the AddressSanitizer builds of the sprite and BMP tests. Full unwinding on
// malloc lets the one suppression below see through Allegro's frames: the harness's headless screen
// bitmap is detached at exit on purpose and is not a leak of the code under test.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:HeadlessStart\n"; }
