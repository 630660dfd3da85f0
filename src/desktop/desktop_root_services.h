#pragma once

#include "features/analytics/collection_analytics_dependencies.h"
#include "features/card_details/card_details_dependencies.h"
#include "features/catalog/set_detail_view.h"
#include "features/catalog_setup/catalog_setup_view_model.h"
#include "features/cloud_sync/cloud_sync_settings_view.h"
#include "features/collection_item/collection_item_model_services.h"
#include "features/condition/desktop_condition_view_model.h"
#include "features/decks/deck_page_environment.h"
#include "features/evolution/evolution_browser_repository.h"
#include "features/intelligence/set_intelligence_services.h"
#include "features/owned_copies/owned_copies_dependencies.h"
#include "features/pokedex/pokedex_view_model.h"
#include "features/portability/personal_data_purge_view_model.h"
#include "features/portability/portability_services.h"
#include "features/pricing/pricing_page_view_model.h"
#include "features/pricing/pricing_screen_dependencies.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/settings/desktop_settings_workspace.h"
#include "features/storage/storage_services.h"
#include "features/wishlist/wishlist_tracked_view_model.h"

#include <memory>
#include <optional>

namespace tessavane {

class AppNoticeCenter;
class AppNoticeRouter;
class CardRepository;
class CatalogBrowserRepository;
class CatalogSetEditingService;
class CatalogBootstrapCoordinator;
class CollectionDashboardRepository;
class CloudSyncCoordinator;
class DesktopCameraCaptureService;
class DesktopCollectionRepository;
class NoticeReleaseActions;
class WindowActivation;
class OfflineArtworkServices;

// What the main window's root view reaches of the application's services once launch is ready; the root view
// holds none of them before. Every pointer must outlive the root view.
struct DesktopRootServices {
    // The notices behind the bell of the sidebar footer.
    std::shared_ptr<AppNoticeCenter> notices;
    // The requests of the notice views to open a page, which the window follows.
    AppNoticeRouter* noticeRouter = nullptr;
    // What the notice sheet asks of the catalog release; may be null.
    NoticeReleaseActions* noticeReleaseActions = nullptr;
    // The catalog setup state the root view keeps for the home page.
    std::shared_ptr<CatalogBootstrapCoordinator> catalogBootstrap;
    // The home page's dashboard reads.
    std::shared_ptr<CollectionDashboardRepository> dashboard;
    // What the catalog browser pages read; they show only their titles when null.
    std::shared_ptr<CatalogBrowserRepository> catalogBrowser;
    // The catalog browser's set actions and set editor; none are offered when null.
    std::shared_ptr<CatalogSetEditingService> setEditing;
    std::shared_ptr<CardRepository> setEditorCards;
    // The catalog setup sheet's environment; its feedback center is the workspace's when left empty.
    CatalogSetupViewModel::Environment catalogSetup;
    // What the add and edit sheets of an owned copy reach.
    CollectionItemModelServices collectionItems;
    // What the card pages' models reach; the card pages stay empty without it.
    std::optional<CardDetailsDependencies> cardDetails;
    // What the quick detail rails and the owned copies lists read; they stay on their progress or empty without it.
    std::optional<OwnedCopiesDependencies> ownedCopies;
    // What the Collection page reads and writes; the page shows its loading placeholder when null.
    std::shared_ptr<DesktopCollectionRepository> desktopCollection;
    // Where the Collection page hears the menus' Refresh; it hears none without one.
    NotificationCenter* notifications = nullptr;
    // What the import and export page, the backup page and the collection page's export of the selected copies
    // reach; their screens hold no model and the collection page offers no export without it.
    std::optional<PortabilityServices> portability;
    // What the scan import page's model reaches; the page queues nothing without it.
    std::optional<DesktopScanImportDependencies> scanImport;
    // What the storage, location and inventory issues pages read and write; they load nothing without it.
    std::optional<StorageServices> storage;
    // What the condition page's model reaches; the page holds no model without it.
    std::optional<DesktopConditionDependencies> condition;
    // The shared camera; the scan import page offers no camera without it.
    std::shared_ptr<DesktopCameraCaptureService> camera;
    // What the pricing page reaches; it stays on its spinner without it.
    std::optional<PricingPageDependencies> pricingPage;
    // What the price history, comparison and manual value screens reach; they read nothing without it.
    std::optional<PricingScreenDependencies> pricingScreens;
    // What the Decks page and the deck pages reach; they stay on their spinners without it.
    std::optional<DeckScreenServices> decks;
    // What the evolution browser reaches; it stays on its spinner without it.
    std::optional<EvolutionBrowserDependencies> evolution;
    // What the Pokédex and species pages read; they read nothing without it.
    std::optional<PokedexDependencies> pokedex;
    // What the analytics page's model reaches; the page shows its section bar only without it.
    std::optional<CollectionAnalyticsDependencies> analytics;
    // What the set pages read and change; they read nothing without it. Its feedback is the workspace's.
    std::optional<SetPageDependencies> setPage;
    // What the missing cards and set checklist screens read; they read nothing without it.
    std::optional<SetIntelligenceServices> setIntelligence;
    // The one cloud sync coordinator, for the cloud sync screens.
    std::shared_ptr<CloudSyncCoordinator> cloudSync;

    // ---- The erase-personal-data sheet ----
    // What the sheet reaches (`PersonalDataPurgeSheet::present`); it is not offered without it.
    std::optional<PersonalDataPurgeDependencies> personalDataPurge;

    // ---- Cloud sync screens ----
    // What the cloud sync page, the sync issues and the conflict review reach; the cloud sync page is empty without it.
    std::optional<CloudSyncScreenServices> cloudSyncScreens;
    // The main window's return from hidden or minimised, which pages that reload then follow; none when null.
    std::shared_ptr<WindowActivation> windowActivation;
    // ---- Settings page ----
    // What the settings page reaches; without it the settings destination keeps its stand-in page.
    std::optional<DesktopSettingsServices> settings;
    // ---- Wishlist page and offline artwork ----
    // What the wishlist page reads and changes; it stays on its progress indicator without it.
    std::optional<WishlistTrackedDependencies> wishlist;
    // The artwork prefetch and image download of the offline-artwork views and the download status page; those
    // views are not offered without it.
    std::shared_ptr<OfflineArtworkServices> offlineArtwork;
};

} // namespace tessavane
