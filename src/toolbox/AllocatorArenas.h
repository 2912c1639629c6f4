#pragma once

namespace Pelmora {

// Lets the C library's allocator keep at most two arenas (glibc; elsewhere nothing
// happens). By default it gives every thread that allocates at the same time an arena
// of its own, up to eight per core, and a reading spread over several threads leaves
// each of them holding free memory that the others cannot use: close to a tenth of
// the process at a hundred thousand points of interest. Call it first thing in main,
// before any thread starts.
void limitAllocatorArenas();

} // namespace Pelmora
