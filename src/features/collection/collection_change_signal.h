#pragma once

namespace tessavane::CollectionChangeSignal {

// Each schedules the post of its notification on the shared notification center from the main thread's event
// loop and returns at once; callable from any thread.
void postCollectionDidChange();
void postPricingDidChange();

} // namespace tessavane::CollectionChangeSignal
