#include "foundation/memory/process_heap.h"

#include <malloc.h>

namespace tessavane::ProcessHeap {

bool returnFreePages()
{
    return malloc_trim(0) != 0;
}

void limitArenas(int arenas)
{
    mallopt(M_ARENA_MAX, arenas);
}

} // namespace tessavane::ProcessHeap
