#pragma once

#include "features/memory/memory_diagnostics_view_model.h"

namespace tessavane::testing {

// A memory source for pages that only need one: an empty snapshot, and nothing reclaimed.
class EmptyMemorySource final : public MemoryDiagnosticsSource {
public:
    MemoryDiagnosticsSnapshot memoryDiagnosticsSnapshot() override { return {}; }
    MemoryReclaimEffect reclaimMemory(MemoryReclaimLevel) override { return {}; }
};

} // namespace tessavane::testing
