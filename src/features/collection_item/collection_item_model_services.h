#pragma once

#include <memory>

namespace tessavane {

class CardRepository;
class CollectionRepository;
class ImageRepository;
class LocalImageStore;
class ScanQueueCommitHandling;
class ScanRepository;
class SettingsRepository;
class TaxonomyRepository;

// What the add and edit models of an owned copy reach of the application's services. The repositories must outlive
// the models; the work runs on worker threads, so each must be safe from any thread (the facade and the stores are).
struct CollectionItemModelServices {
    CollectionRepository* collection = nullptr;
    ScanRepository* scans = nullptr;
    SettingsRepository* settings = nullptr;
    TaxonomyRepository* taxonomy = nullptr;
    ImageRepository* images = nullptr;
    // The edit model reads the copy's card through it.
    CardRepository* cards = nullptr;
    // The storage root's image files: the scanned photo and the copy's own photo.
    std::shared_ptr<const LocalImageStore> localImages;
    // Told when a scan's card is in the collection; null tells nobody.
    std::shared_ptr<ScanQueueCommitHandling> scanQueue;
};

} // namespace tessavane
