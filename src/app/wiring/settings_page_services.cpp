/*
 * Gathers from the container everything the settings page works with and returns it as one bundle.
 * Most entries are copied from the container's wirings; those the container holds by value or
 * reference are passed as plain pointers or as a shared pointer tied to the container. The phone
 * catalog sharing is optional and is put behind a small adapter that reads the coordinator's
 * current choices.
 */
#include "app/wiring/settings_page_services.h"

#include "app/app_dependencies.h"
#include "app/desktop_install_wiring.h"
#include "features/memory/memory_diagnostics_view_model.h"
#include "services/catalog_distribution/catalog_sync_service.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "services/pricing/catalog_price_build_service.h"

namespace tessavane {
namespace {

// The phone catalog sharing owns the catalog source and the sharing switch; every settings save carries its values.
class CoordinatorCatalogSharing final : public CatalogSharingPreferences {
public:
    explicit CoordinatorCatalogSharing(std::shared_ptr<PhoneCatalogSharingCoordinator> coordinator)
        : m_coordinator(std::move(coordinator))
    {
    }

    // Both getters ask the coordinator on every call and keep no copy, so a settings save carries
    // the values of that moment.
    CatalogSourcePreference source() const override { return m_coordinator->source(); }
    bool sharingEnabled() const override { return m_coordinator->sharingEnabled(); }

private:
    std::shared_ptr<PhoneCatalogSharingCoordinator> m_coordinator;
};

} // namespace

// The container must already be owned by a shared pointer: shared_from_this throws
// std::bad_weak_ptr otherwise.
DesktopSettingsServices settingsPageServices(const AppDependencies& dependencies,
                                             std::shared_ptr<DesktopCameraCaptureService> camera)
{
    // The container outlives the window's pages; what it holds by reference is reached through it.
    const auto container = dependencies.shared_from_this();
    DesktopSettingsServices services;
    auto& model = services.model;
    model.database = dependencies.coreWiring().database();
    model.store = dependencies.coreWiring().facade();
    model.storageRoot = dependencies.coreWiring().storageRoot();
    model.imageCache = dependencies.coreWiring().imageCache();
    model.featureGeneration = dependencies.recognitionWiring().featureGeneration();
    model.visualCardIndex = dependencies.recognitionWiring().visualCardIndex();
    model.referenceArtwork = dependencies.offlineArtworkWiring().referenceArtworkPrefetch();
    model.credentials = dependencies.coreWiring().stores().credentials;
    model.catalogPriceBuild = dependencies.pricingWiring().catalogPriceBuild();
    model.pricingRefresh = dependencies.pricingWiring().pricingRefresh();
    // The aliasing constructor gives a pointer to the sync service that shares ownership of the
    // container, so the service cannot go while the model holds it.
    model.catalogSync =
        std::shared_ptr<CatalogSyncServicing>(container, &*dependencies.coreWiring().stores().catalogSync);
    model.imageDownloads = dependencies.offlineArtworkWiring().imageDownloads();
    model.artworkPrefetch = dependencies.offlineArtworkWiring().artworkPrefetch();
    // Plain pointers into the container: they keep nothing alive and hold good as long as the
    // container does.
    model.catalogRelease = &dependencies.catalogWiring().catalogRelease();
    model.trustManifest = &dependencies.catalogWiring().trustManifest();
    // The callback holds the container weakly, so keeping the callback does not keep the
    // container.
    model.considerReferenceArtworkPrefetch =
        [weak = std::weak_ptr<const AppDependencies>(container)]() -> QCoro::Task<void> {
        // The locked pointer lives in the coroutine's frame and holds the container until the
        // awaited work ends. With the container gone the task finishes without doing anything.
        if (const auto container = weak.lock()) {
            co_await container->considerReferenceArtworkPrefetch();
        }
    };
    services.camera = std::move(camera);
    services.memoryDiagnostics = dependencies.memoryDiagnostics();
    services.notifications = &dependencies.coreWiring().notifications();
    services.install = desktopInstallServices(dependencies);
    // Catalog sharing with the phone and the erase-personal-data sheet.
    if (const auto& sharing = dependencies.catalogNetworkWiring().coordinator()) {
        // The model and the page get the same coordinator, one through the adapter and one
        // directly. Without a coordinator neither field is set.
        model.catalogSharing = std::make_shared<CoordinatorCatalogSharing>(sharing);
        services.catalogNetwork = sharing;
    }
    services.personalDataPurge = dependencies.personalDataPurge();
    services.localCollectionSync = dependencies.collectionPeerSyncWiring().coordinator();
    return services;
}

} // namespace tessavane
