# The hardening Debian builds its packages with: a stack protector,
# bounds-checked libc calls where the compiler knows the sizes, and a
# read-only relocation table. Fortified calls are left out of sanitizer and
# fuzzing builds, whose own checks take their place.

option(VORNIK_HARDENING "Build with the stack protector, fortified libc calls and full RELRO" ON)

if(VORNIK_HARDENING)
  add_compile_options(-fstack-protector-strong)
  if(NOT VORNIK_SANITIZE AND NOT VORNIK_FUZZ)
    # -U first: a toolchain that already defines it gets no redefinition warning.
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
