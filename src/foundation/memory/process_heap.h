#pragma once

namespace tessavane::ProcessHeap {

// Hands the free pages of every allocator arena back to the system. Memory freed by caches and pages stays resident
// otherwise: the allocator keeps it for later requests, split among the arenas of the threads that once used it.
// True when any page went back.
bool returnFreePages();

} // namespace tessavane::ProcessHeap
