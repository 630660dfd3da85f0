#pragma once

namespace tessavane::ProcessHeap {

// Hands the free pages of every allocator arena back to the system. Memory freed by caches and pages stays resident
// otherwise: the allocator keeps it for later requests, split among the arenas of the threads that once used it.
// True when any page went back.
bool returnFreePages();

// The allocator arenas the process's threads share. By default each new thread may get an arena of its own (up to
// eight per core); the pools' threads come and go, and what one arena frees stays there, so free memory builds up
// spread over many arenas while the memory in use stays the same. Called once, before the worker pools start.
inline constexpr int sharedArenas = 2;
void limitArenas(int arenas = sharedArenas);

} // namespace tessavane::ProcessHeap
