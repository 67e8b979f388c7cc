#pragma once

namespace vornik::app {

// Hands the heap's free pages back to the system. Building and first
// painting the window allocates and frees a good deal of scratch memory
// (the icon theme's index, the fonts' first layouts, the style's drawing);
// the allocator keeps what was freed, so without this the idle window would
// go on holding it. Cheap, and called once, when the start has settled.
void returnFreedMemory();

} // namespace vornik::app
