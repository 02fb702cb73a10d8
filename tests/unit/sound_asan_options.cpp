// Sanitizer settings for the AddressSanitizer builds of the sound tests: SDL keeps a few allocations
// of its audio subsystem and driver list for the life of the process, which are not leaks of ours.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\nleak:libdbus\n"; }
