/*
 * Builds the main window's split of sidebar and detail column, registers the page factories that
 * fill the column, and keeps two sheets in step with flags on the workspace. The constructor's
 * order matters: the columns come first because page registration reaches into the detail column,
 * and the flags are read once after their signals are connected. From then on, control arrives
 * through workspace signals, notifications and the first show, which starts a catalog read on a
 * pool thread. The resulting setup state is kept here and passed on to the home page. Without
 * services the registrations still run, with empty values in their place.
 */
#include "desktop/desktop_root_view.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "desktop/desktop_analytics_page.h"
#include "desktop/desktop_cloud_sync_page.h"
#include "desktop/desktop_condition_page.h"
#include "desktop/desktop_decks_page.h"
#include "desktop/desktop_detail_column.h"
#include "desktop/desktop_home_view.h"
#include "desktop/desktop_keyboard_shortcuts_view.h"
#include "desktop/desktop_pokemon_pages.h"
#include "desktop/desktop_portability_pages.h"
#include "desktop/desktop_pricing_page.h"
#include "desktop/desktop_scan_import_page.h"
#include "desktop/desktop_settings_page.h"
#include "desktop/desktop_sidebar.h"
#include "desktop/desktop_workspace.h"
#include "features/card_details/card_details_pages.h"
#include "features/card_details/catalog_navigation.h"
#include "features/card_details/desktop_card_details_later_sheets.h"
#include "features/catalog/catalog_image_download_status_view.h"
#include "features/catalog/set_detail_pages.h"
#include "features/catalog/set_list_pages.h"
#include "features/catalog/set_list_view.h"
#include "features/catalog_browser/catalog_browser_pages.h"
#include "features/catalog_setup/catalog_setup_view.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/desktop_collection_workspace.h"
#include "features/dashboard/home_quick_look_rail.h"
#include "features/decks/deck_pages.h"
#include "features/decks/deck_route.h"
#include "features/feedback/user_action_feedback_banner.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/feedback/user_action_feedback_overlay.h"
#include "features/notices/notice_center_button.h"
#include "features/notices/notice_center_model.h"
#include "features/notices/notice_destination_opening.h"
#include "features/notices/notice_route_on_change.h"
#include "features/owned_copies/card_quick_detail_rail.h"
#include "features/owned_copies/owned_copies_pages.h"
#include "features/pokedex/pokedex_pages.h"
#include "features/portability/export_view_model.h"
#include "features/pricing/pricing_detail_pages.h"
#include "features/storage/storage_pages.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "models/analytics/analytics_collection_query_box.h"
#include "services/catalog_distribution/catalog_bootstrap_coordinator.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/thread_pool_start.h"
#include "ui/navigation/desktop_detail_route.h"
#include "ui/navigation/navigation_path.h"
#include "ui/navigation/unbuilt_route_page.h"
#include "ui/platform/file_dialog_panels.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"

#include <QCoroFuture>
#include <QFuture>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// Notice routes open their page through the workspace.
class WorkspaceNoticeOpening final : public NoticeDestinationOpening {
public:
    explicit WorkspaceNoticeOpening(DesktopWorkspace* workspace)
        : m_workspace(workspace)
    {
    }

    void open(AppNoticeDestination destination) override
    {
        if (m_workspace) {
            m_workspace->open(destination);
        }
    }

private:
    // Turns null when the workspace is destroyed, so a route that arrives later opens nothing.
    QPointer<DesktopWorkspace> m_workspace;
};

} // namespace

// `workspace` must not be null here: the constructor uses it unchecked, while later methods test
// the member because the workspace can go first.
DesktopRootView::DesktopRootView(DesktopWorkspace* workspace, NotificationCenter& notifications,
                                 std::optional<DesktopRootServices> services, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_notifications(notifications)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("desktop.root"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("desktop.root.split"));
    // Keeps the user from dragging a column down to zero width.
    m_splitter->setChildrenCollapsible(false);
    m_sidebar = new DesktopSidebar(workspace, m_splitter);
    m_detail = new DesktopDetailColumn(workspace, m_splitter);
    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(m_detail);
    // Stretch 0 against 1 gives the width gained by a growing window to the detail column, while
    // the sidebar keeps its size.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({DesktopSidebar::idealColumnWidth, DesktopDetailColumn::idealColumnWidth});
    layout->addWidget(m_splitter);
    SchemeBackground::install(this, &TessavaneColor::background, false);

    if (m_services) {
        // The bell and the route follower below are set up independently, so one can exist without
        // the other.
        if (m_services->notices) {
            m_noticeModel = new NoticeCenterModel(m_services->notices, this);
            m_sidebar->noticeBell()->attach(m_noticeModel, m_services->noticeRouter, m_services->noticeReleaseActions);
        }
        if (m_services->noticeRouter) {
            // Created before the follower, which takes it by reference, and held in a member so
            // that it outlasts this block.
            m_noticeOpening = std::make_unique<WorkspaceNoticeOpening>(workspace);
            m_noticeFollower = new NoticeRouteOnChange(m_services->noticeRouter, *m_noticeOpening, this);
        }
    }
    registerPages();
    // The workspace keeps this callback. Once the column is gone it answers false, the same as
    // when the page has no search to focus.
    workspace->setFrontPageSearchFocus(
        [detail = QPointer<DesktopDetailColumn>(m_detail)] { return detail && detail->focusCurrentPageSearch(); });
    m_feedbackOverlay = new UserActionFeedbackOverlay(this, &workspace->actionFeedback());

    connect(workspace, &DesktopWorkspace::showCatalogSetupChanged, this, &DesktopRootView::followCatalogSetupFlag);
    connect(workspace, &DesktopWorkspace::showKeyboardShortcutsChanged, this,
            &DesktopRootView::followKeyboardShortcutsFlag);
    observeNotifications();
    // The signals report changes, so a flag set before the connections above would go unnoticed.
    // Reading both once here opens a sheet that was requested before the view existed.
    followCatalogSetupFlag();
    followKeyboardShortcutsFlag();
}

// Takes back what the view handed to longer-lived objects: the search callback in the workspace
// and the observers in the notification center.
DesktopRootView::~DesktopRootView()
{
    if (m_workspace) {
        m_workspace->setFrontPageSearchFocus({});
    }
    // The handlers already check that the view is alive, but their entries would stay in the
    // center if the tokens were not returned.
    for (const NotificationCenter::Token token : m_observers) {
        m_notifications.removeObserver(token);
    }
    // The sheets are windows of their own; they go with the view.
    delete m_catalogSetupSheet;
    delete m_keyboardShortcutsSheet;
}

// Fills the detail column's two registries, one keyed by destination and one by route type. Most
// factories capture copies of the services made here, so a later change to `m_services` would not
// reach them. The order is partly fixed: the catalog navigation made early on is an input to the
// set, deck, Pokémon and analytics registrations further down.
void DesktopRootView::registerPages()
{
    const std::optional<PokedexDependencies> pokedex = m_services ? m_services->pokedex : std::nullopt;
    std::optional<SetPageDependencies> setPage = m_services ? m_services->setPage : std::nullopt;
    // `setPage` can hold a value only if `m_services` does, so the services are used without
    // another check. The changes go to a local copy, and the feedback center is replaced here
    // whatever the caller supplied.
    if (setPage) {
        setPage->feedback = &m_workspace->actionFeedback();
        setPage->offlineArtwork = m_services->offlineArtwork;
        setPage->openDownloadStatus = downloadStatusOpener();
    }
    // These values are matched by position, so they must stay in the order the type expects. The
    // two set afterwards are assigned by name.
    CatalogBrowserPageServices catalogBrowser{m_services ? m_services->catalogBrowser : nullptr,
                                              &m_workspace->actionFeedback(),
                                              &PreferenceStore::standard(),
                                              m_detail->catalogClient(),
                                              std::string(DesktopDetailColumn::setRouteType),
                                              std::string(DesktopDetailRoute::catalogCardType),
                                              std::make_shared<FileDialogPanels>(),
                                              m_services ? m_services->setEditing : nullptr,
                                              m_services ? m_services->setEditorCards : nullptr};
    catalogBrowser.offlineArtwork = m_services ? m_services->offlineArtwork : nullptr;
    catalogBrowser.openDownloadStatus = downloadStatusOpener();
    const WishlistPageServices wishlist = wishlistPageServices();
    // Must run before the registrations that take its result, among them the set detail page just
    // below and the deck pages, which open cards through its client.
    const CatalogNavigationContext catalogNavigation = registerCatalogNavigation(
        m_detail->routePages(), m_detail->path(),
        [](const NavigationRoute& route, const QString& heading, QWidget* parent) -> QWidget* {
            return new UnbuiltRoutePage(route, heading, parent);
        },
        pokedexCatalogPages(pokedex), setDetailCatalogPages(setPage),
        setListCatalogPages({catalogBrowser, m_services ? m_services->setIntelligence : std::nullopt}),
        wishlistCatalogPages(wishlist));
    // The factory runs when a route is pushed, long after this method has returned, so it holds
    // copies of both locals. The route's identifier is the set's ID.
    m_detail->routePages().registerPage(std::string(DesktopDetailColumn::setRouteType),
                                        [setPage, catalogNavigation](const NavigationRoute& route, QWidget* parent) {
                                            return new SetDetailView(setPage, SetID(route.identifier),
                                                                     catalogNavigation, parent);
                                        });
    // One value serves the card routes, the owned copies pages and the add sheets' card page
    // below, so these share the same feedback center and later sheets.
    const CardDetailsPageServices cardPages = cardDetailsPageServices();
    registerCardDetailsPages(m_detail->routePages(), m_detail->path(), cardPages,
                             {std::string(DesktopDetailRoute::ownedType),
                              std::string(DesktopDetailRoute::catalogCardType),
                              [detail = m_detail](const NavigationRoute& route) {
                                  // Looked up from the detail column when a card page asks,
                                  // because the same route type can be reached from different
                                  // origins.
                                  return detail->cardDetailOrigin(*DesktopDetailRoute::from(route));
                              }});
    const auto ownedCopies = m_services ? m_services->ownedCopies : std::nullopt;
    registerOwnedCopiesPages(m_detail->routePages(), m_detail->path(), ownedCopies, cardPages);
    // The home page's quick look and the collection page's inspector show the same rail.
    HomeQuickLookRail::install(ownedCopies ? cardQuickDetailRailFactory(*ownedCopies) : HomeQuickLookRail::Factory());
    // Captures the view and not copies, so a home page built after a refresh starts with the setup
    // state of that moment. `m_home` then lets `setCatalogSetupState` pass on later changes.
    m_detail->pages().registerPage(DesktopDestination::home, [this](QWidget* parent) -> QWidget* {
        auto* home = new DesktopHomeView(*m_workspace, m_notifications, m_catalogSetupState,
                                         m_services ? m_services->dashboard : nullptr, nullptr, parent);
        home->setCatalogRelease(m_services ? m_services->catalogSetup.release : nullptr);
        m_home = home;
        return home;
    });
    // The series pages it opens are the catalog navigation's, registered above.
    m_detail->pages().registerPage(DesktopDestination::sets, [catalogBrowser](QWidget* parent) -> QWidget* {
        return new SetListView(catalogBrowserEnvironment(catalogBrowser), parent);
    });
    registerPricingDetailPages(m_detail->routePages(), m_services ? m_services->pricingScreens : std::nullopt);
    registerDesktopPricingPage(m_detail->pages(), *m_workspace, m_services ? m_services->pricingPage : std::nullopt);
    // The environment made from the services lacks what belongs to this window, so the feedback
    // center and the card opener are filled in before it is moved into the registration.
    DeckPageEnvironment decks = deckPageEnvironment(m_services ? m_services->decks : std::nullopt);
    decks.feedback = &m_workspace->actionFeedback();
    decks.openCard = catalogNavigation.client.openCard;
    registerDesktopDecksPage(m_detail->pages(), m_detail->routePages(), m_detail->path(), std::move(decks));
    // The add sheets' "View Card" shows the same card page as the window's catalog card route.
    const CatalogCardPageFactory cardPage = [cardPages](const CardID& card, CardDetailOrigin origin,
                                                        QWidget* parent) -> QWidget* {
        return new CardDetailsView(CardDetailsIdentity::catalog(card), origin, cardPages, parent);
    };
    registerCollectionPage(cardPage);
    registerStorageArea();
    registerWishlistPages(wishlist);
    registerDesktopScanImportPage(m_detail->pages(), *m_workspace, m_services ? m_services->scanImport : std::nullopt,
                                  m_services ? m_services->camera : nullptr, cardPage,
                                  m_services ? m_services->catalogSetup.release : nullptr);
    registerDesktopConditionPage(m_detail->pages(), *m_workspace, m_services ? m_services->condition : std::nullopt);
    registerDesktopPortabilityPages(m_detail->pages(), *m_workspace,
                                    m_services ? m_services->portability : std::nullopt);
    registerDesktopPokemonPages(m_detail->pages(), *m_workspace, m_services ? m_services->evolution : std::nullopt,
                                pokedex, catalogNavigation);
    // The collection is reached through card details and their store. The condition tests these
    // links in turn, and a missing one gives the page a null collection.
    registerDesktopAnalyticsPage(m_detail->pages(), *m_workspace, m_services ? m_services->analytics : std::nullopt,
                                 catalogNavigation, m_detail->path(),
                                 m_services && m_services->cardDetails && m_services->cardDetails->store
                                     ? m_services->cardDetails->store->collection()
                                     : nullptr);
    registerDesktopCloudSyncPage(m_detail->pages(), m_detail->routePages(), m_detail->path(), *m_workspace,
                                 m_services ? m_services->cloudSyncScreens : std::nullopt,
                                 m_services ? m_services->windowActivation.get() : nullptr);
    registerDesktopSettingsPage(m_detail->pages(), *m_workspace, m_services ? m_services->settings : std::nullopt);
    if (!m_services) {
        // The settings and cloud-sync pages need the application's services: without them the column stays empty.
        for (const DesktopDestination destination : {DesktopDestination::settings, DesktopDestination::cloudSync}) {
            m_detail->pages().registerPage(destination, [](QWidget*) -> QWidget* { return nullptr; });
        }
    }
    // The detail column was created before any factory was registered, so its root page is built
    // again now that the registries are filled. This has to stay last.
    m_detail->rebuildRootPage();
}

// Collects what the card pages need from the services, the workspace and the detail column's
// navigation path. Without services the result still carries the feedback center, the file panels,
// the later sheets and the three openers.
CardDetailsPageServices DesktopRootView::cardDetailsPageServices()
{
    CardDetailsPageServices services;
    services.dependencies = m_services ? m_services->cardDetails : std::nullopt;
    // `collectionItems` is a plain value in the services, so this is empty exactly when there are
    // no services.
    services.collectionItems = m_services ? std::optional(m_services->collectionItems) : std::nullopt;
    services.feedback = &m_workspace->actionFeedback();
    services.filePanels = m_workspace->panels().files;
    // The photo crop editor needs no services, so the window's later sheets are always there; the move sheet and the
    // manual value stay unoffered without theirs.
    DesktopCardDetailsLaterSheets::Services sheets;
    if (m_services) {
        sheets.store = m_services->pricingScreens ? m_services->pricingScreens->store : nullptr;
        sheets.storage = m_services->storage;
    }
    sheets.feedback = &m_workspace->actionFeedback();
    // Shared, so copies of the returned value refer to the same sheets object.
    services.laterSheets = std::make_shared<DesktopCardDetailsLaterSheets>(std::move(sheets));
    // The three openers below hold this plain pointer, so they may run only while the detail
    // column's path exists. They push a route and leave building the page to the route registry.
    NavigationPath* path = &m_detail->path();
    services.openComparePrices = [path](const CardID& card) { path->push(PricingDetailRoutes::comparePrices(card)); };
    services.openPriceHistory = [path](const CardID& card, const std::optional<CardVariantID>& variant) {
        path->push(PricingDetailRoutes::priceHistory(card, variant));
    };
    services.openBuildAround = [path](const CardID& card) { path->push(DeckRoute::buildAround(card)); };
    return services;
}

// Registers the collection page with its services, or with none when there is no collection
// repository. The card page factory is used only in the first case.
void DesktopRootView::registerCollectionPage(CatalogCardPageFactory cardPage)
{
    std::optional<DesktopCollectionPageServices> pageServices;
    if (m_services && m_services->desktopCollection) {
        // Matched by position, with null for two services this window does not supply. The
        // notification center and the export parts follow by name.
        pageServices =
            DesktopCollectionPageServices{m_services->desktopCollection, nullptr, m_services->collectionItems.settings,
                                          m_services->collectionItems,   nullptr, std::move(cardPage)};
        pageServices->notifications = m_services->notifications;
        if (m_services->portability) {
            // This one export model is made at registration and shared by the collection pages the
            // factory builds, unlike the menus' exports, which get a new model per command. It
            // exists only with the portability services, and the file panels are set along with
            // it.
            pageServices->selectionExport = std::make_shared<ExportViewModel>(*m_services->portability);
            pageServices->filePanels = m_workspace->panels().files;
        }
    }
    m_detail->pages().registerPage(
        DesktopDestination::collection, [workspace = m_workspace, pageServices](QWidget* parent) -> QWidget* {
            return workspace ? new DesktopCollectionWorkspace(*workspace, pageServices, parent) : nullptr;
        });
}

// Registers the storage pages once and places two of them, the storage page and the inventory
// issues page, at their own destinations.
void DesktopRootView::registerStorageArea()
{
    StoragePageServices services;
    services.storage = m_services ? m_services->storage : std::nullopt;
    services.feedback = &m_workspace->actionFeedback();
    services.navigation = m_detail->catalogClient();
    services.locationRouteType = std::string(DesktopDetailColumn::locationRouteType);
    services.openOwnedCopy = [workspace = m_workspace](const CollectionItemID& item) {
        if (workspace) {
            // The storage pages serve both destinations; the card page's way back names the one in front.
            const CardDetailOrigin origin = workspace->destination() == DesktopDestination::audit
                                                ? CardDetailOrigin::audit
                                                : CardDetailOrigin::storage;
            // Cleared first, so a copy opened again after going back is requested again.
            workspace->setShowOwnedDetail(std::nullopt);
            // With copy A opened twice, the request runs A, none, A and not A, A.
            workspace->openOwned(item, origin);
        }
    };
    // One call makes both destination pages and the location routes, so they work with the same
    // services. `services` is moved from here and must not be used below.
    const StorageDestinationPages pages = registerStoragePages(m_detail->routePages(), std::move(services));
    m_detail->pages().registerPage(DesktopDestination::storage, pages.storage);
    m_detail->pages().registerPage(DesktopDestination::audit, pages.inventoryIssues);
}

// Prepares the wishlist's environment. It is made before the catalog navigation because that takes
// the wishlist's pages, and the same value is used again for the wishlist destination.
WishlistPageServices DesktopRootView::wishlistPageServices()
{
    WishlistPageServices wishlist;
    wishlist.dependencies = m_services ? m_services->wishlist : std::nullopt;
    wishlist.environment.path = &m_detail->path();
    wishlist.environment.feedback = &m_workspace->actionFeedback();
    if (m_services && m_services->offlineArtwork) {
        wishlist.environment.openDownloadStatus = downloadStatusOpener();
    }
    return wishlist;
}

// Gives a function that opens the download status page, or an empty one when there is no offline
// artwork. The empty function lets a receiver test whether the page can be offered, which a
// function that does nothing would hide.
std::function<void()> DesktopRootView::downloadStatusOpener()
{
    if (!m_services || !m_services->offlineArtwork) {
        return {};
    }
    // The set, catalog browser and wishlist pages keep this callback, so it guards the path and
    // does nothing once the path is gone.
    return [path = QPointer<NavigationPath>(&m_detail->path())] {
        if (path) {
            // The route carries an empty identifier: the status page belongs to no single item,
            // and its factory ignores the route.
            path->push({std::string(CatalogImageDownloadStatusView::routeType), {}});
        }
    };
}

void DesktopRootView::registerWishlistPages(const WishlistPageServices& wishlist)
{
    m_detail->pages().registerPage(DesktopDestination::wishlist, [wishlist](QWidget* parent) -> QWidget* {
        return new WishlistView(wishlist.dependencies, wishlist.environment, parent);
    });
    // Registered even without offline artwork, with a null service. In that case
    // `downloadStatusOpener` is empty and gives no way to push this route.
    m_detail->routePages().registerPage(
        std::string(CatalogImageDownloadStatusView::routeType),
        [services = m_services ? m_services->offlineArtwork : nullptr](const NavigationRoute&, QWidget* parent) {
            return new CatalogImageDownloadStatusView(services, parent);
        });
}

// Subscribes to three notifications and keeps their tokens for the destructor. The handlers
// capture a guarded pointer, not `this`, so one that runs after the view is gone does nothing.
void DesktopRootView::observeNotifications()
{
    auto& center = m_notifications;
    const QPointer<DesktopRootView> self(this);
    m_observers.push_back(center.addObserver(NotificationName::desktopRefresh, [self](const Notification&) {
        if (self) {
            // The handler cannot wait for a coroutine, so the refresh is left to run by itself.
            detached(self->refreshCatalogState(), "refresh the catalog state of the window");
        }
    }));
    m_observers.push_back(
        center.addObserver(NotificationName::analyticsOpenCollection, [self](const Notification& notification) {
            if (self) {
                self->handleAnalyticsOpenCollection(notification);
            }
        }));
    m_observers.push_back(center.addObserver(NotificationName::analyticsOpenWishlist, [self](const Notification&) {
        if (self && self->m_workspace) {
            self->m_workspace->setDestination(DesktopDestination::wishlist);
        }
    }));
}

// Opens the collection page filtered by the query that the notification carries.
void DesktopRootView::handleAnalyticsOpenCollection(const Notification& notification)
{
    using Box = std::shared_ptr<const AnalyticsCollectionQueryBox>;
    // The pointer form of `any_cast` gives null for another type where the reference form would
    // throw. The match is exact: a sender must store a `shared_ptr` to a const box, since one to a
    // non-const box counts as a different type.
    const Box* box = std::any_cast<Box>(&notification.object);
    // Covers a payload of another type, a null box and a workspace that is gone. The notification
    // is then ignored and the destination stays as it was.
    if (!box || !*box || !m_workspace) {
        return;
    }
    // Applied before the destination changes, so the collection page comes to the front with the
    // query already in its browse session.
    m_workspace->collectionBrowse().applyAnalyticsDrillDown((*box)->query);
    m_workspace->setDestination(DesktopDestination::collection);
}

// Show events come again when a hidden window returns, so the flag limits the start work to the
// first one. It is set before the task starts, so a show event during that work does not start it
// twice.
void DesktopRootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        detached(runStartTask(), "run the window's start work");
    }
}

QCoro::Task<void> DesktopRootView::runStartTask()
{
    co_await refreshCatalogState();
}

// Brings the catalog setup state up to date, passes it on and closes the setup sheet once the
// catalog is ready. Without the bootstrap coordinator it ends at once and emits nothing.
QCoro::Task<void> DesktopRootView::refreshCatalogState()
{
    if (!m_services || !m_services->catalogBootstrap) {
        co_return;
    }
    const QPointer<DesktopRootView> self(this);
    // Counting reads the database: off the main thread. Started before the co_await (see the launch root).
    QFuture<CatalogSetupState> syncing = runOnThreadPool([bootstrap = m_services->catalogBootstrap] {
        // Both calls run in one pool job and in this order, so the state read reflects the sync.
        // The job holds its own shared pointer, which keeps the coordinator alive even if the view
        // is destroyed meanwhile.
        bootstrap->syncFromCatalog();
        return bootstrap->currentSetupState();
    });
    const CatalogSetupState state = co_await syncing;
    // The view can be destroyed while the coroutine is suspended, so no member may be touched
    // before this check.
    if (!self) {
        co_return;
    }
    setCatalogSetupState(state);
    // Clearing the flag leads to `followCatalogSetupFlag`, which closes the sheet. The sheet's
    // finished handler then starts `refreshCatalogCountsOnly`, which leaves the flag alone, so the
    // chain ends there.
    if (state.kind() == CatalogSetupState::Kind::ready && m_workspace && m_workspace->showCatalogSetup()) {
        m_workspace->setShowCatalogSetup(false);
    }
    // Emitted even when the state is unchanged, so a listener learns that the refresh has finished
    // and not that something differs.
    emit catalogStateRefreshed();
}

// Reads the setup state without the sync step of `refreshCatalogState`. It also leaves the sheet's
// flag untouched, which suits its caller, the handler of a sheet that has just closed.
QCoro::Task<void> DesktopRootView::refreshCatalogCountsOnly()
{
    if (!m_services || !m_services->catalogBootstrap) {
        co_return;
    }
    const QPointer<DesktopRootView> self(this);
    QFuture<CatalogSetupState> reading =
        runOnThreadPool([bootstrap = m_services->catalogBootstrap] { return bootstrap->currentSetupState(); });
    const CatalogSetupState state = co_await reading;
    if (!self) {
        co_return;
    }
    setCatalogSetupState(state);
    emit catalogStateRefreshed();
}

// Stores the state and tells the home page, unless nothing changed. Before the home page is built
// there is no one to tell; its factory picks up the stored state later.
void DesktopRootView::setCatalogSetupState(CatalogSetupState state)
{
    if (m_catalogSetupState == state) {
        return;
    }
    m_catalogSetupState = std::move(state);
    if (m_home) {
        m_home->setCatalogSetupState(m_catalogSetupState);
    }
}

// Wraps `content` in a window-modal sheet and returns it unshown, so the caller can connect
// signals first. `content` must be a heap widget, because the sheet becomes its parent and deletes
// it. The sheet's own parent is the top-level window, not this view, which is why the destructor
// deletes open sheets itself.
QDialog* DesktopRootView::makeSheet(const char* objectName, QSize minimumSize, QWidget* content)
{
    auto* sheet = new QDialog(window(), Qt::Sheet);
    sheet->setObjectName(QString::fromUtf8(objectName));
    // Closing destroys the sheet with its content, so the next request builds a new one with fresh
    // state.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setMinimumSize(minimumSize);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(sheet);
    layout->addWidget(content);
    applyTessavaneSheetChrome(sheet);
    return sheet;
}

// Makes the sheet match the workspace's flag. Flag off with a sheet open closes it, flag on with
// no sheet opens one, and the two remaining cases change nothing. Calling it repeatedly is
// therefore harmless.
void DesktopRootView::followCatalogSetupFlag()
{
    if (!m_workspace) {
        return;
    }
    const bool wanted = m_workspace->showCatalogSetup();
    if (!wanted) {
        if (m_catalogSetupSheet) {
            m_catalogSetupSheet->close();
        }
        return;
    }
    // A second signal while the sheet is open must not put another one on top.
    if (m_catalogSetupSheet) {
        return;
    }
    CatalogSetupViewModel::Environment environment;
    if (m_services) {
        environment = m_services->catalogSetup;
    }
    // Filled in only when empty, so a feedback center supplied with the services takes precedence.
    if (!environment.feedback) {
        environment.feedback = &m_workspace->actionFeedback();
    }
    auto* view = new CatalogSetupView(std::move(environment));
    view->setObjectName(QStringLiteral("desktop.catalogSetup"));
    QDialog* sheet = makeSheet("desktop.sheet.catalogSetup", catalogSetupSheetMinimumSize, view);
    // Opaque in both schemes: the sheet stands over the home page, whose texts must not show through.
    SchemeBackground::install(sheet, &TessavaneColor::background, false);
    sheet->setAutoFillBackground(true);
    // The view keeps this callback while the sheet owns the view, so the sheet is held by a
    // guarded pointer and not by one that could dangle.
    view->setDismiss([sheet = QPointer<QDialog>(sheet)] {
        if (sheet) {
            sheet->close();
        }
    });
    // Every way the sheet goes away writes false and re-reads the setup state without counting.
    connect(sheet, &QDialog::finished, this, [this] {
        if (m_workspace) {
            // Needed when the user closes the sheet directly: the flag is still true then, and the
            // next call of `followCatalogSetupFlag` would open the sheet again.
            m_workspace->setShowCatalogSetup(false);
        }
        detached(refreshCatalogCountsOnly(), "refresh the catalog counts of the window");
    });
    // Stored before the sheet is shown, so a flag change that arrives during `show()` finds it and
    // does not build a second one.
    m_catalogSetupSheet = sheet;
    sheet->show();
}

// Follows its flag by the same rules as the catalog setup sheet. The content needs no services, so
// the sheet works without them too.
void DesktopRootView::followKeyboardShortcutsFlag()
{
    if (!m_workspace) {
        return;
    }
    const bool wanted = m_workspace->showKeyboardShortcuts();
    if (!wanted) {
        if (m_keyboardShortcutsSheet) {
            m_keyboardShortcutsSheet->close();
        }
        return;
    }
    if (m_keyboardShortcutsSheet) {
        return;
    }
    QDialog* sheet = makeSheet(
        "desktop.sheet.keyboardShortcuts",
        QSize(DesktopKeyboardShortcutsView::minimumSheetWidth, DesktopKeyboardShortcutsView::minimumSheetHeight),
        new DesktopKeyboardShortcutsView());
    // Writes the flag back however the sheet was closed. Nothing is read again here, since the
    // shortcuts sheet does not change the catalog.
    connect(sheet, &QDialog::finished, this, [this] {
        if (m_workspace) {
            m_workspace->setShowKeyboardShortcuts(false);
        }
    });
    m_keyboardShortcutsSheet = sheet;
    sheet->show();
}

} // namespace tessavane
