#pragma once

#include "features/memory/memory_diagnostics_view_model.h"

#include <memory>

namespace tessavane {

class DecodedImageMemoryCache;
class MemoryManagementService;
class ScanQueueActivity;

// The memory picture across the services at this moment; records the footprint into the peak.
MemoryDiagnosticsSnapshot gatherMemoryDiagnostics(MemoryManagementService& memory,
                                                  const DecodedImageMemoryCache& decodedImages,
                                                  const ScanQueueActivity& scanQueue);

// The snapshot and the release of the memory diagnostics page, over the services that hold the figures.
class AppMemoryDiagnosticsSource final : public MemoryDiagnosticsSource {
public:
    AppMemoryDiagnosticsSource(std::shared_ptr<MemoryManagementService> memory,
                               std::shared_ptr<DecodedImageMemoryCache> decodedImages,
                               std::shared_ptr<const ScanQueueActivity> scanQueue);

    MemoryDiagnosticsSnapshot memoryDiagnosticsSnapshot() override;
    MemoryReclaimEffect reclaimMemory(MemoryReclaimLevel level) override;

private:
    std::shared_ptr<MemoryManagementService> m_memory;
    std::shared_ptr<DecodedImageMemoryCache> m_decodedImages;
    std::shared_ptr<const ScanQueueActivity> m_scanQueue;
};

} // namespace tessavane
