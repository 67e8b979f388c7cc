#include "app/FreedMemory.h"

#include <cstdlib> // defines __GLIBC__ with the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vornik::app {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    // Every arena's free pages, not only those at the top of the main heap.
    malloc_trim(0);
#endif
}

} // namespace vornik::app
