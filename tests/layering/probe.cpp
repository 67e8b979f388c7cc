// Compiled once per library with that library's include path; each block
// says what a source of that layer may reach and what it must not.

#define VORNIK_REACHES(header) __has_include(header)

#if defined(VORNIK_LAYER_TEXT)
#if !VORNIK_REACHES("text/MacRoman.h")
#error text/ does not reach its own headers
#endif
#if VORNIK_REACHES("cipher/PipelineResult.h") || VORNIK_REACHES("sequence/Evaluation.h") ||        \
    VORNIK_REACHES("panels/MethodPanel.h") || VORNIK_REACHES("app/ApplicationController.h") ||     \
    VORNIK_REACHES("tools/crypt/ExitCode.h")
#error text/ reaches a layer above it
#endif
#endif

#if defined(VORNIK_LAYER_CIPHER)
#if !VORNIK_REACHES("cipher/PipelineResult.h") || !VORNIK_REACHES("text/MacRoman.h") ||            \
    !VORNIK_REACHES("tools/crypt/ExitCode.h")
#error cipher/ does not reach what it may use
#endif
#if VORNIK_REACHES("sequence/Evaluation.h") || VORNIK_REACHES("panels/MethodPanel.h") ||           \
    VORNIK_REACHES("app/ApplicationController.h") || VORNIK_REACHES("tools/crypt/Runner.h")
#error cipher/ reaches sideways or up, or into CRYPT beyond its exit statuses
#endif
#endif

#if defined(VORNIK_LAYER_SEQUENCE)
#if !VORNIK_REACHES("sequence/Evaluation.h") || !VORNIK_REACHES("text/MacRoman.h")
#error sequence/ does not reach what it may use
#endif
#if VORNIK_REACHES("cipher/PipelineResult.h") || VORNIK_REACHES("panels/MethodPanel.h") ||         \
    VORNIK_REACHES("app/ApplicationController.h") || VORNIK_REACHES("tools/crypt/ExitCode.h")
#error sequence/ reaches sideways or up
#endif
#endif

#if defined(VORNIK_LAYER_PANELS)
#if !VORNIK_REACHES("panels/MethodPanel.h") || !VORNIK_REACHES("cipher/PipelineResult.h") ||       \
    !VORNIK_REACHES("sequence/Evaluation.h") || !VORNIK_REACHES("text/MacRoman.h")
#error panels/ does not reach what it may use
#endif
#if VORNIK_REACHES("app/ApplicationController.h") || VORNIK_REACHES("tools/crypt/ExitCode.h")
#error panels/ reaches up, or into CRYPT
#endif
#endif

#if defined(VORNIK_LAYER_APP)
#if !VORNIK_REACHES("app/ApplicationController.h") || !VORNIK_REACHES("panels/MethodPanel.h") ||   \
    !VORNIK_REACHES("cipher/PipelineResult.h") || !VORNIK_REACHES("sequence/Evaluation.h") ||      \
    !VORNIK_REACHES("text/MacRoman.h")
#error app/ does not reach what it may use
#endif
#if VORNIK_REACHES("tools/crypt/ExitCode.h")
#error app/ reaches into CRYPT
#endif
#endif

// Something to compile, so that the object is not empty.
namespace vornik::layering {
// By the time the compiler gets here, the checks are over: they run in the preprocessor, and an
// #error stops the build, so compiling this source is the test itself. __has_include only asks
// whether the include path finds a header and does not read it in. Each block checks both
// directions: with VORNIK_LAYER_TEXT, a path that lacks text/MacRoman.h fails, and so does one
// that finds cipher/PipelineResult.h. If none of the layer macros is defined, no block applies and
// the source compiles without checking anything. The attribute prevents a warning about a constant
// that nothing reads.
[[maybe_unused]] constexpr int probe = 0;
}
