# VORNIK_SANITIZE builds every target, the tools that tests start included,
# with AddressSanitizer (and LeakSanitizer) plus UndefinedBehaviorSanitizer.
# Any undefined behaviour is fatal. Each instrumented program carries its own
# default options (SanitizerDefaults.cpp), because the application and the
# tests start CRYPT and SHRED with an empty environment: every report is
# written to VORNIK_SANITIZER_REPORT_DIR, where scripts/run-sanitized-tests.sh
# collects it after the run and fails if there is any. The standard library's
# own checks are on too (_GLIBCXX_ASSERTIONS): reading an empty std::optional
# or indexing past a container's end stops the program at once, where an
# ordinary build would read whatever is there. This build also evaluates every
# assert and Q_ASSERT: the -DNDEBUG of CMake's release configurations is taken
# out of their flags, and NDEBUG and QT_NO_DEBUG (which Qt's targets define
# outside Debug) are undefined again by options, which follow the definitions
# on the compiler's command line.

option(VORNIK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(VORNIK_SANITIZER_REPORT_DIR "${CMAKE_BINARY_DIR}/sanitizer-reports"
  CACHE PATH "Folder that instrumented programs write their reports to")

if(VORNIK_SANITIZE)
  set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_compile_options(${sanitize_flags})
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  foreach(config_flags CMAKE_CXX_FLAGS_RELWITHDEBINFO CMAKE_CXX_FLAGS_RELEASE
      CMAKE_CXX_FLAGS_MINSIZEREL)
    string(REGEX REPLACE "(^| )-DNDEBUG( |$)" " " ${config_flags} "${${config_flags}}")
  endforeach()
  add_compile_options(-UNDEBUG -UQT_NO_DEBUG)
  add_link_options(${sanitize_flags})
  file(MAKE_DIRECTORY ${VORNIK_SANITIZER_REPORT_DIR})

  # Linked into every target created after this point; the linker keeps the
  # definitions in each executable (an object library's objects are linked
  # directly, not picked from an archive on demand).
  add_library(vornik_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
  target_compile_definitions(vornik_sanitizer_defaults PRIVATE
    VORNIK_SANITIZER_REPORT_PREFIX="${VORNIK_SANITIZER_REPORT_DIR}/report")
  link_libraries(vornik_sanitizer_defaults)
endif()
