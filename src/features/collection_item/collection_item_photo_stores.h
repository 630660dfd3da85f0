/*
 * Adapts three repositories to the store interfaces that the photo service works through, so that
 * the service need not know the repositories. One object bundles the three adapters, built
 * together from the models' services.
 */
#pragma once

#include "features/collection_item/collection_item_model_services.h"
#include "services/collection/collection_item_photo_service.h"

namespace tessavane {

// The photo service's stores over the repositories of the add and edit models.
struct CollectionItemPhotoStores {
    class Collection final : public CollectionItemPhotoService::CollectionStore {
    public:
        explicit Collection(CollectionRepository* repository)
            : m_repository(repository)
        {
        }
        std::optional<CollectionItemRecord> collectionItemRecord(const CollectionItemID& id) override;
        void updateCollectionItem(const CollectionItem& item) override;

    private:
        // Borrowed, not owned: the repository must outlive this adapter. The same holds for the
        // two adapters below.
        CollectionRepository* m_repository;
    };
    class Images final : public CollectionItemPhotoService::ImageStore {
    public:
        explicit Images(ImageRepository* repository)
            : m_repository(repository)
        {
        }
        void upsert(const CardImageRecord& record) override;
        void queuePhotoSync(const ImageID& id) override;
        void deletePhoto(const ImageID& id) override;

    private:
        ImageRepository* m_repository;
    };
    class Scans final : public CollectionItemPhotoService::ScanStore {
    public:
        explicit Scans(ScanRepository* repository)
            : m_repository(repository)
        {
        }
        std::optional<ScanHistoryRecord> scan(const ScanID& id) override;
        std::optional<ScanHistoryRecord> latestScan(const CollectionItemID& collectionItemID) override;
        void updateScan(const ScanHistoryRecord& record) override;

    private:
        ScanRepository* m_repository;
    };

    // Copies three pointers out of `services` and keeps no reference to it, so the struct itself
    // may go away afterwards. A null pointer is accepted here, but the matching adapter must then
    // not be called.
    explicit CollectionItemPhotoStores(const CollectionItemModelServices& services)
        : collection(services.collection)
        , images(services.images)
        , scans(services.scans)
    {
    }

    Collection collection;
    Images images;
    Scans scans;
};

} // namespace tessavane
