#pragma once

#include "models/catalog/catalog_source_preference.h"

#include <QCoroTask>

#include <filesystem>
#include <functional>
#include <memory>

namespace tessavane {

class CatalogArtworkPrefetchCoordinator;
class CatalogImageDownloadManager;
class CatalogPriceBuildControls;
class CatalogReleasePublisher;
class CatalogSyncServicing;
class ImageCacheManager;
class ImageFeatureGenerationService;
class KeychainCredentialStore;
class PricingRefreshService;
class ReferenceArtworkPrefetchCoordinator;
class SQLiteCardRepository;
class SQLiteDatabase;
class TrustManifestPublisher;
class VisualCardIndex;

// The catalog source and the sharing switch, owned by the phone catalog sharing; every settings save carries the
// owner's current values.
class CatalogSharingPreferences {
public:
    virtual ~CatalogSharingPreferences() = default;

    virtual CatalogSourcePreference source() const = 0;
    virtual bool sharingEnabled() const = 0;
};

// What the settings page's model reaches. The database and the repository facade are required; without any other
// service the steps and actions that use it are left out.
struct SettingsDependencies {
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<SQLiteCardRepository> store;
    // The folder holding "Images".
    std::filesystem::path storageRoot;
    std::shared_ptr<ImageCacheManager> imageCache;
    std::shared_ptr<ImageFeatureGenerationService> featureGeneration;
    std::shared_ptr<VisualCardIndex> visualCardIndex;
    std::shared_ptr<ReferenceArtworkPrefetchCoordinator> referenceArtwork;
    std::shared_ptr<KeychainCredentialStore> credentials;
    std::shared_ptr<CatalogPriceBuildControls> catalogPriceBuild;
    std::shared_ptr<PricingRefreshService> pricingRefresh;
    std::shared_ptr<CatalogSyncServicing> catalogSync;
    std::shared_ptr<CatalogImageDownloadManager> imageDownloads;
    std::shared_ptr<CatalogArtworkPrefetchCoordinator> artworkPrefetch;
    // The catalog release and the trust manifest; both outlive the model.
    CatalogReleasePublisher* catalogRelease = nullptr;
    TrustManifestPublisher* trustManifest = nullptr;
    // None: a save keeps the record's own catalog source and sharing switch.
    std::shared_ptr<CatalogSharingPreferences> catalogSharing;
    // Awaited after every successful save.
    std::function<QCoro::Task<void>()> considerReferenceArtworkPrefetch;
};

} // namespace tessavane
