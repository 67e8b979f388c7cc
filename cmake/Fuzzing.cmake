# VORNIK_FUZZ builds the libFuzzer harnesses in fuzz/ (clang only). Every
# source in the tree is compiled with coverage feedback for libFuzzer and with
# AddressSanitizer and UndefinedBehaviorSanitizer, undefined behaviour fatal;
# only the harnesses link libFuzzer itself. Reports go to standard error,
# where libFuzzer expects them.

option(VORNIK_FUZZ "Build the libFuzzer harnesses (needs clang)" OFF)

if(VORNIK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VORNIK_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(VORNIK_SANITIZE)
    message(FATAL_ERROR "VORNIK_FUZZ brings its own sanitizers: leave VORNIK_SANITIZE off")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
