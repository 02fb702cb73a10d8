// Sanitizer settings for the ThreadSanitizer builds of the sound tests: both stacks of a lock-order
// report, and any report fails the program (TSan's exit code), so CTest sees it.
extern "C" const char* __tsan_default_options() { return "second_deadlock_stack=1 exitcode=66"; }
