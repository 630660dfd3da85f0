/*
 * Hands the pages their data access in two ways. The plain accessors dereference a long-lived
 * store and return it as one narrow repository interface, so callers share that object and own
 * nothing. The page functions further down build a new bundle or repository on each call, but fill
 * it with the same shared stores, so a change made through one page lands in the store the others
 * read. One facade object fills many of these roles, which is why it recurs in the argument lists.
 */
#include "app/app_dependencies.h"
#include "data/repositories/collection_dashboard_repository.h"
#include "data/repositories/desktop_collection_repository.h"
#include "data/repositories/location_inventory_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/analytics/analytics_store.h"
#include "data/stores/audits/audit_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/scans/scan_store.h"
#include "data/stores/settings/settings_store.h"
#include "domain/services/catalog/catalog_set_editing_service.h"
#include "domain/services/catalog_browser/catalog_browser_repository.h"
#include "domain/services/images/image_cache_manager.h"
#include "features/catalog/set_detail_view.h"
#include "features/collection_item/collection_item_photo_stores.h"
#include "features/intelligence/set_intelligence_services.h"
#include "features/storage/storage_services.h"

namespace tessavane {

// What the pages reach: the repositories and the services made for each page.

CardRepository& AppDependencies::cards() const
{
    return *m_services.repository;
}
CollectionRepository& AppDependencies::collection() const
{
    return *m_services.repository;
}
ImageRepository& AppDependencies::images() const
{
    return *m_services.repository;
}
SettingsRepository& AppDependencies::settings() const
{
    return *m_services.repository;
}
CatalogIngestRepository& AppDependencies::catalogIngest() const
{
    return *m_services.repository;
}
PricingRepository& AppDependencies::pricing() const
{
    return *m_services.repository;
}
CollectionAnalyticsRepository& AppDependencies::collectionAnalytics() const
{
    return *m_services.repository;
}
SpeciesRepository& AppDependencies::species() const
{
    // Species reads come from the catalog store, not from the facade that serves cards and
    // pricing.
    return *m_services.catalog;
}
PokemonCoverageRepository& AppDependencies::pokemonCoverage() const
{
    return *m_collectionProgress;
}
SearchRepository& AppDependencies::search() const
{
    return *m_services.catalog;
}
TaxonomyRepository& AppDependencies::taxonomy() const
{
    // The settings store also implements the taxonomy interface; settings() above returns the
    // facade instead.
    return *m_services.settings;
}
ScanRepository& AppDependencies::scans() const
{
    return *m_services.scans;
}
CollectionAuditRepository& AppDependencies::audits() const
{
    return *m_services.audits;
}
AnalyticsDashboardRepository& AppDependencies::analyticsDashboard() const
{
    return *m_services.analytics;
}

std::shared_ptr<CollectionDashboardRepository> AppDependencies::collectionDashboard() const
{
    const auto& facade = m_services.repository;
    // The sources are matched by position: the facade fills the first five slots, each through a
    // different interface, and the audit store the sixth.
    return std::make_shared<FacadeCollectionDashboardRepository>(
        FacadeCollectionDashboardRepository::Sources{facade, facade, facade, facade, facade, m_services.audits});
}

std::shared_ptr<CatalogBrowserRepository> AppDependencies::catalogBrowser() const
{
    return std::make_shared<FacadeCatalogBrowserRepository>(
        FacadeCatalogBrowserRepository::Sources{m_services.repository, m_services.catalog, m_services.repository,
                                                std::make_shared<UnbuiltCatalogOfflineArtworkStatusSource>()});
}

SetPageDependencies AppDependencies::setPage() const
{
    const auto& facade = m_services.repository;
    SetPageDependencies page{SetDetailServices{facade, facade, facade, facade, m_setEditing}, std::nullopt, nullptr};
    // Without an editing service the editor stays nullopt, while the detail services still carry
    // the null pointer; the page's reads come from the facade either way.
    if (m_setEditing) {
        page.editor = SetEditorServices{facade, m_setEditing};
    }
    return page;
}

StorageServices AppDependencies::storageServices() const
{
    // The location reads get a new repository over the database on each call; the other slots
    // share existing stores.
    return StorageServices{m_services.repository, m_services.audits, m_services.repository,
                           std::make_shared<StoreLocationInventoryRepository>(m_services.database)};
}

SetIntelligenceServices AppDependencies::setIntelligence() const
{
    return SetIntelligenceServices{m_services.repository, m_services.repository, m_services.repository};
}

std::shared_ptr<DesktopCollectionRepository> AppDependencies::desktopCollection() const
{
    const auto& facade = m_services.repository;
    CollectionItemModelServices photoServices;
    // These raw pointers keep nothing alive, so the photo callbacks below need the stores to
    // outlive them.
    photoServices.collection = facade.get();
    photoServices.images = facade.get();
    photoServices.scans = m_services.scans.get();
    // Photo files are resolved under the image cache's root, read once here; the three callbacks
    // share this one file store.
    auto localImages = std::make_shared<LocalImageStore>(m_imageCache->rootURL());
    // Each call builds the photo service over the stores it needs.
    const auto withPhotos = [photoServices, localImages](const auto& use) {
        CollectionItemPhotoStores stores(photoServices);
        CollectionItemPhotoService service(stores.collection, stores.images, stores.scans, *localImages);
        // The service lives only for this call, so the result is returned by value and must not
        // point into it.
        return use(service);
    };
    FacadeDesktopCollectionRepository::Sources sources{facade, facade, facade, m_services.settings};
    // The callback copies withPhotos because it runs long after this function has returned; the
    // inner lambda may capture the id by reference because it runs at once.
    sources.removePhotoFile = [withPhotos](const CollectionItemID& id) {
        withPhotos([&id](CollectionItemPhotoService& service) { service.removeFile(id); });
    };
    sources.readPhotoFile = [withPhotos](const CollectionItemID& id) {
        return withPhotos([&id](CollectionItemPhotoService& service) { return service.readFile(id); });
    };
    sources.writePhotoFile = [withPhotos](const CollectionItemID& id, const std::vector<std::uint8_t>& data) {
        // restoreFile takes the bytes before the id, the reverse of the callback's own order.
        withPhotos([&](CollectionItemPhotoService& service) { service.restoreFile(data, id); });
    };
    return std::make_shared<FacadeDesktopCollectionRepository>(std::move(sources));
}

} // namespace tessavane
