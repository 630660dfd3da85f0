#pragma once

namespace tessavane::ProcessHeap {

// Hands the free pages of every allocator arena back to the system. Memory freed by caches and pages stays resident
// otherwise: the allocator keeps it for later requests, split among the arenas of the threads that once used it.
// True when any page went back.
bool returnFreePages();

// Blocks of 1 MiB and more (decoded pictures, query results, page snapshots) come from the system and go back to it
// when freed. The allocator otherwise raises that threshold after each large free, up to 32 MiB, and from then on
// serves such blocks from its arenas, where what is freed stays resident, spread over the threads that once used it.
// Called once, first thing in main, before the worker pools start.
inline constexpr int largeBlockBytes = 1024 * 1024;
void mapLargeBlocks(int bytes = largeBlockBytes);

} // namespace tessavane::ProcessHeap
