#pragma once

#include <memory>

namespace tessavane {

class CoreWiring;
class RecognitionWiring;
class ScanPersistenceService;
class ScanQueueService;

// Stored scans: their rows and files, and the one recognition queue over them.
class ScanningWiring {
public:
    ScanningWiring(const CoreWiring& core, const RecognitionWiring& recognition);
    ~ScanningWiring();
    ScanningWiring(const ScanningWiring&) = delete;
    ScanningWiring& operator=(const ScanningWiring&) = delete;

    // Stateless, shared by the queue and the pages that replace a scan's photo.
    const std::shared_ptr<ScanPersistenceService>& scanPersistence() const { return m_scanPersistence; }
    // Registered with the memory service as "scan-queue". Main thread.
    const std::shared_ptr<ScanQueueService>& scanQueue() const { return m_scanQueue; }

private:
    std::shared_ptr<ScanPersistenceService> m_scanPersistence;
    std::shared_ptr<ScanQueueService> m_scanQueue;
};

} // namespace tessavane
