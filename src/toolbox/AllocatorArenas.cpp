#include "toolbox/AllocatorArenas.h"

#include <cstdlib>

// <cstdlib> defines __GLIBC__ on the systems that have it.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Pelmora {

void limitAllocatorArenas()
{
#if defined(__GLIBC__)
    // A limit set in the environment is left as it is.
    if (!std::getenv("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace Pelmora
