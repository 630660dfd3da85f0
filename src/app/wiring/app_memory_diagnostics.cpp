/*
 * Reads the current figures of the decoded-image cache, the scan queue and the shared activity
 * registry into one input record, from which the memory service makes the snapshot. The source
 * class holds shared ownership of the services and forwards to them: snapshots go through the free
 * function, reclaims straight to the memory service. It keeps no figures of its own, so each
 * snapshot reads them anew.
 */
#include "app/wiring/app_memory_diagnostics.h"

#include "features/scanner/scan_queue_service.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/memory/memory_management_service.h"
#include "services/memory/memory_resource_activity_registry.h"

namespace tessavane {

MemoryDiagnosticsSnapshot gatherMemoryDiagnostics(MemoryManagementService& memory,
                                                  const DecodedImageMemoryCache& decodedImages,
                                                  const ScanQueueActivity& scanQueue)
{
    // The compressed-image figures and the prefetchers' activity are not gathered yet: zero and idle.
    const std::int64_t recognitionInFlight = scanQueue.recognitionsInFlight();
    const std::int64_t pendingScans = scanQueue.pendingScans();
    constexpr bool prefetchRunning = false;
    MemoryDiagnosticsInputs inputs;
    inputs.decoded = decodedImages.statistics();
    inputs.decodedByDomain = decodedImages.statisticsByDomain();
    // The registry gets the same two scan figures that go into the inputs below, read once above,
    // so both parts of one snapshot agree.
    inputs.resources = MemoryResourceActivityRegistry::shared().snapshot(recognitionInFlight, pendingScans);
    inputs.recognitionInFlight = recognitionInFlight;
    inputs.pendingScans = pendingScans;
    // Either kind of session is enough: 0 camera sessions and 1 phone camera session give true.
    inputs.cameraActive = inputs.resources.activeCameraSessions > 0 || inputs.resources.activePhoneCameraSessions > 0;
    inputs.prefetch = memoryPrefetchState(memory.currentPolicy(), prefetchRunning);
    return memory.diagnosticsSnapshot(inputs);
}

// None of the three pointers may be null: the calls below dereference them unchecked.
AppMemoryDiagnosticsSource::AppMemoryDiagnosticsSource(std::shared_ptr<MemoryManagementService> memory,
                                                       std::shared_ptr<DecodedImageMemoryCache> decodedImages,
                                                       std::shared_ptr<const ScanQueueActivity> scanQueue)
    : m_memory(std::move(memory))
    , m_decodedImages(std::move(decodedImages))
    , m_scanQueue(std::move(scanQueue))
{
}

MemoryDiagnosticsSnapshot AppMemoryDiagnosticsSource::memoryDiagnosticsSnapshot()
{
    return gatherMemoryDiagnostics(*m_memory, *m_decodedImages, *m_scanQueue);
}

MemoryReclaimEffect AppMemoryDiagnosticsSource::reclaimMemory(MemoryReclaimLevel level)
{
    return m_memory->reclaim(level);
}

} // namespace tessavane
