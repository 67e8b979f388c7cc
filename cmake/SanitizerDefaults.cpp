// Default sanitizer options of every instrumented program in the tree. The
// runtimes look these functions up at start; options given in ASAN_OPTIONS,
// UBSAN_OPTIONS or LSAN_OPTIONS still come on top of them.
//
// Reports go to files (log_path, one per process) rather than to standard
// error: programs started by tests or by the application may have their
// standard error read or discarded, and a report must never be lost.

#define VORNIK_SANITIZER_EXPORT extern "C" __attribute__((visibility("default"), used))

VORNIK_SANITIZER_EXPORT const char* __asan_default_options()
{
    return "log_path=" VORNIK_SANITIZER_REPORT_PREFIX
           ":halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
           ":check_initialization_order=1:strict_init_order=1:strict_string_checks=1";
}

VORNIK_SANITIZER_EXPORT const char* __ubsan_default_options()
{
    return "log_path=" VORNIK_SANITIZER_REPORT_PREFIX ":halt_on_error=1:print_stacktrace=1";
}

VORNIK_SANITIZER_EXPORT const char* __lsan_default_options()
{
    return "log_path=" VORNIK_SANITIZER_REPORT_PREFIX;
}
