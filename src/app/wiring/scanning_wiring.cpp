/*
 * Builds the stored-scan service and the one recognition queue on top of it, joining the core's
 * stores and caches to the card recognition. The queue is then registered with the memory service
 * through a participant of its own.
 */
#include "app/wiring/scanning_wiring.h"

#include "app/wiring/core_wiring.h"
#include "app/wiring/recognition_wiring.h"
#include "data/stores/scanning/scan_store.h"
#include "features/scanner/scan_queue_service.h"
#include "services/images/catalog_scan_artwork_prefetcher.h"
#include "services/memory/memory_management_service.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/scanning/scan_persistence_service.h"

namespace tessavane {

ScanningWiring::ScanningWiring(const CoreWiring& core, const RecognitionWiring& recognition)
    : m_scanPersistence(std::make_shared<ScanPersistenceService>(core.database(), core.imageCache()))
{
    // The queue shares the persistence object with the pages, which is why the initialiser list
    // makes it first. The prefetcher is null when the launch policy allows no background work.
    m_scanQueue = std::make_shared<ScanQueueService>(
        ScanQueueService::Collaborators{.persistence = m_scanPersistence,
                                        .recognition = recognition.cardRecognition(),
                                        .scans = core.stores().scans,
                                        .artworkPrefetcher = recognition.automaticArtworkPrefetcher(),
                                        .decodedImages = core.decodedImages(),
                                        .timers = nullptr});
    // The queue's stand-in for the memory service's thread; it lives as long as the service.
    core.memory().registerParticipant(m_scanQueue->memoryParticipant(), true);
}

ScanningWiring::~ScanningWiring() = default;

} // namespace tessavane
