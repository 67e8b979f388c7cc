# Warnings for every target in the tree. The extra flags below are clean
# across our sources and the moc/uic output with gcc 12 and clang 14, so they
# apply everywhere; VORNIK_WERROR turns every warning into an error (CI does).

option(VORNIK_WERROR "Treat compiler warnings as errors" OFF)

add_compile_options(-Wall -Wextra -Wshadow -Wold-style-cast -Wnon-virtual-dtor
  -Woverloaded-virtual)
if(VORNIK_WERROR)
  add_compile_options(-Werror)
endif()
