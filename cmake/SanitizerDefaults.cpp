// Default sanitizer options of every instrumented program in the tree. The
// runtimes look these functions up at start; options given in ASAN_OPTIONS,
// UBSAN_OPTIONS or LSAN_OPTIONS still come on top of them.
//
// Reports go to files (log_path, one per process) rather than to standard
// error: programs started by tests or by the application may have their
// standard error read or discarded, and a report must never be lost.

#define VORNIK_SANITIZER_EXPORT extern "C" __attribute__((visibility("default"), used))

// intercept_strndup=0: with strict_string_checks the strndup check reads the
// source up to its terminating zero even past the length given, and the X11
// keyboard library (libxkbcommon-x11) hands strndup names that have none, so
// every program on an X display would be reported. Vornik's own code does
// not call strndup.
VORNIK_SANITIZER_EXPORT const char* __asan_default_options()
{
    return "log_path=" VORNIK_SANITIZER_REPORT_PREFIX
           ":halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
           ":check_initialization_order=1:strict_init_order=1:strict_string_checks=1"
           ":intercept_strndup=0";
}

VORNIK_SANITIZER_EXPORT const char* __ubsan_default_options()
{
    return "log_path=" VORNIK_SANITIZER_REPORT_PREFIX ":halt_on_error=1:print_stacktrace=1";
}

// print_suppressions=0: a leak that was suppressed is no report; listing it
// would leave a report file behind all the same.
VORNIK_SANITIZER_EXPORT const char* __lsan_default_options()
{
    return "log_path=" VORNIK_SANITIZER_REPORT_PREFIX ":print_suppressions=0";
}

// On an X display Qt asks the session bus whether assistive technologies are
// on; libdbus keeps a buffer of that conversation until the process ends,
// which LeakSanitizer reports as a leak of every window program.
VORNIK_SANITIZER_EXPORT const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
