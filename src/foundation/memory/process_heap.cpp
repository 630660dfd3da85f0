/*
 * Passes both requests straight to glibc's malloc_trim and mallopt, keeping no state.
 */
#include "foundation/memory/process_heap.h"

#include <malloc.h>

namespace tessavane::ProcessHeap {

bool returnFreePages()
{
    return malloc_trim(0) != 0;
}

void mapLargeBlocks(int bytes)
{
    mallopt(M_MMAP_THRESHOLD, bytes);
}

} // namespace tessavane::ProcessHeap
