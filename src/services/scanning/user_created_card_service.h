#pragma once

#include "models/catalog/catalog_card.h"
#include "models/recognition/scan_history_record.h"
#include "models/scanning/user_created_card_draft.h"

#include <memory>

namespace tessavane {

class CardRepository;
class CatalogIngestRepository;
class ImageCacheManager;
class ImageRepository;
class ScanPersistenceService;

// Turns the reviewed form of a scan that matched nothing into a catalog card of the provider "user": the series of
// all user-made cards, a set named by the user, the card with the scan as its identity and its picture. Holds no
// state; every identifier follows from fixed provider ids, the set name and the scan, so saving again from the same
// scan updates the same rows. Blocking: callers run it off the main thread.
struct UserCreatedCardService {
    std::shared_ptr<CatalogIngestRepository> ingest;
    std::shared_ptr<CardRepository> cards;
    std::shared_ptr<ImageRepository> images;
    std::shared_ptr<ImageCacheManager> imageCache;
    // Its image cache locates the scan's files.
    std::shared_ptr<ScanPersistenceService> persistence;

    // The new card read back. Throws the database's error, or AppError::database("user-created-card-missing") when
    // the card cannot be read back; rows written before a failure stay. A scan without a readable image gives a card
    // without a picture.
    CatalogCardDetail createCard(const UserCreatedCardDraft& draft, const ScanHistoryRecord& scan) const;

private:
    void attachScanArtwork(const ScanHistoryRecord& scan, const CardID& cardID) const;
};

} // namespace tessavane
