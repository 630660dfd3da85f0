/*
 * Builds the Home page from a main block, which is either a welcome or a dashboard, and a rail
 * beside it for the quick-look item. The view model is created at the first show; its catalog card
 * count decides which main block stands, and its other signals rebuild single dashboard blocks.
 * Notifications start a full load or a scheduled collection reload. Clicks write to the workspace,
 * whose quick-look signal then comes back to open, replace or close the rail.
 */
#include "desktop/desktop_home_view.h"

#include "desktop/desktop_workspace.h"
#include "desktop/home_recent_tile.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/catalog_setup/catalog_setup_progress_line.h"
#include "features/dashboard/collection_dashboard_view_model.h"
#include "features/dashboard/home_collection_snapshot_grid.h"
#include "features/dashboard/home_dashboard_grids.h"
#include "features/dashboard/home_plain_button.h"
#include "features/dashboard/home_quick_look_rail.h"
#include "features/dashboard/home_recent_card_grid.h"
#include "features/dashboard/home_text_label.h"
#include "features/dashboard/home_tracked_sets_section.h"
#include "features/dashboard/tracked_set_progress_tile.h"
#include "features/feedback/qt_timer_source.h"
#include "features/wishlist/wishlist_tracked_session.h"
#include "foundation/localization/localized_format.h"
#include "foundation/notifications/notification_names.h"
#include "models/catalog_distribution/catalog_setup_presentation.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/components/tz_catalog_logo.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace tessavane {
namespace {

// The page's prominent buttons: accent fill, large control size.
// The page's main action: filled with the accent of the appearance shown, drawn flat, so its title keeps its contrast
// through every appearance switch.
QAbstractButton* prominentButton(const QString& title, std::optional<QString> symbol, QWidget* parent)
{
    auto* button = new TzPrimaryButton(title, std::move(symbol));
    button->setParent(parent);
    button->setMinimumHeight(32);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A thin vertical line at reduced opacity between the page and the rail.
class RailDivider : public QWidget {
public:
    explicit RailDivider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        QColor color = TessavaneColor::separator();
        // Scales the theme colour's own alpha instead of replacing it: an alpha of 1.0 becomes
        // 0.35, and 0.6 becomes 0.21.
        color.setAlphaF(color.alphaF() * 0.35F);
        painter.fillRect(rect(), color);
    }
};

// The page's background under everything.
class HomeContent : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* /*event*/) override { QPainter(this).fillRect(rect(), TessavaneColor::background()); }
};

} // namespace

// No model exists yet, so the page starts with the welcome block and loads nothing until it is
// shown. A null `timers` is replaced by a Qt timer source. The layouts and the import button must
// exist before the two calls at the end, which fill and toggle them.
DesktopHomeView::DesktopHomeView(DesktopWorkspace& workspace, NotificationCenter& notifications,
                                 CatalogSetupState catalogSetupState,
                                 std::shared_ptr<CollectionDashboardRepository> repository,
                                 std::shared_ptr<TimerSource> timers, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_notifications(notifications)
    , m_setupState(std::move(catalogSetupState))
    , m_repository(std::move(repository))
    , m_timers(timers ? std::move(timers) : std::make_shared<QtTimerSource>())
{
    setWindowTitle(localizedText("tab.home"));
    setFocusPolicy(Qt::ClickFocus);

    m_frame = new QHBoxLayout(this);
    m_frame->setContentsMargins(0, 0, 0, 0);
    m_frame->setSpacing(0);

    auto* content = new HomeContent;
    m_page = new QVBoxLayout(content);
    m_page->setContentsMargins(24, 24, 24, 24);
    m_page->setSpacing(24);

    auto* header = new QHBoxLayout;
    header->addWidget(new TzCatalogLogo(36, true, content));
    header->addWidget(new HomeTextLabel(localizedText("app.name"), TessavaneTypography::title(),
                                        &TessavaneColor::textPrimary, content));
    header->addSpacing(12);
    header->addStretch(1);
    m_scanImport =
        prominentButton(localizedText("desktop.scan_import"), QStringLiteral("photo.on.rectangle.angled"), content);
    connect(m_scanImport, &QAbstractButton::clicked, this,
            [this] { m_workspace.setDestination(DesktopDestination::scanImport); });
    header->addWidget(m_scanImport);
    m_page->addLayout(header);
    // The stretch stays last and takes the spare height, which keeps the header and the main block
    // at the top. The main block is later inserted at index 1, between the header and this
    // stretch.
    m_page->addStretch(1);

    // Only the scroll area has a stretch factor, so it takes the width that the fixed-width
    // divider and rail leave.
    m_frame->addWidget(new DesktopPageScroll(
                           content, [] { return TessavaneColor::background(); }, false, this),
                       1);

    connect(&m_workspace, &DesktopWorkspace::homeQuickLookItemIDChanged, this, &DesktopHomeView::showQuickLook);
    // The signal comes for opening and closing alike. Only closing loads, so that a catalog
    // installed in the meantime is counted and the welcome can give way to the dashboard.
    connect(&m_workspace, &DesktopWorkspace::showCatalogSetupChanged, this, [this] {
        if (!m_workspace.showCatalogSetup()) {
            startLoad();
        }
    });
    observe();
    showMainBlock();
    // The workspace may already hold a quick-look item when the page is built, since pages are
    // built afresh; its rail then has to appear without a change signal.
    showQuickLook();
}

DesktopHomeView::~DesktopHomeView()
{
    // The center is not tied to the page's lifetime, so each token taken in `observe` is handed
    // back here. The center must therefore outlive the page.
    for (const auto token : m_observers) {
        m_notifications.removeObserver(token);
    }
}

void DesktopHomeView::observe()
{
    // Deliveries may come from another thread; the work runs on the page's, and not after the page is gone.
    auto onPage = [this](void (DesktopHomeView::*work)()) {
        return [page = QPointer<DesktopHomeView>(this), work](const Notification&) {
            if (!page) {
                return;
            }
            // Called on the page's own thread this runs the work at once; from another thread it
            // is queued to the page's event loop. The page is checked again inside because it can
            // be destroyed while the call waits.
            QMetaObject::invokeMethod(page.data(), [page, work] {
                if (page) {
                    (page.data()->*work)();
                }
            });
        };
    };
    auto& center = m_notifications;
    // A refresh or a replaced catalog store can change the card count, so both run the full load.
    // Collection and price changes take the model's scheduled reload instead.
    m_observers.push_back(center.addObserver(NotificationName::desktopRefresh, onPage(&DesktopHomeView::startLoad)));
    m_observers.push_back(
        center.addObserver(NotificationName::catalogStoreDidReplace, onPage(&DesktopHomeView::startLoad)));
    m_observers.push_back(
        center.addObserver(NotificationName::collectionDidChange, onPage(&DesktopHomeView::scheduleReload)));
    m_observers.push_back(
        center.addObserver(NotificationName::pricingDidChange, onPage(&DesktopHomeView::scheduleReload)));
}

// An equal state does nothing. The offline line exists only inside the welcome block, hence the
// null check. Reaching `ready` does not swap the blocks here: it starts a load, and the card count
// that load reports lets `showMainBlock` decide.
void DesktopHomeView::setCatalogSetupState(CatalogSetupState state)
{
    if (state == m_setupState) {
        return;
    }
    m_setupState = std::move(state);
    if (m_offlineLine != nullptr) {
        m_offlineLine->setVisible(m_setupState.kind() == CatalogSetupState::Kind::offline);
    }
    if (m_setupState.kind() == CatalogSetupState::Kind::ready) {
        startLoad();
    }
}

// The welcome block receives the release while it is built, so a different one means building the
// block again. While the dashboard is shown, the pointer is only kept for the next welcome.
void DesktopHomeView::setCatalogRelease(CatalogReleasePublisher* release)
{
    if (release == m_release) {
        return;
    }
    m_release = release;
    if (m_welcome != nullptr) {
        delete m_welcome;
        // `showMainBlock` builds a welcome only when this pointer is null. The offline line was a
        // child of the deleted block, so its pointer is cleared with it.
        m_welcome = nullptr;
        m_offlineLine = nullptr;
        showMainBlock();
    }
}

bool DesktopHomeView::isCatalogPresent() const
{
    // False until the model exists and has reported at least one card, so a page that is still
    // loading counts as having no catalog.
    return m_model && m_model->catalogCardCount() > 0;
}

void DesktopHomeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from minimised is not the page appearing again.
    if (event->spontaneous()) {
        return;
    }
    // The model is made once and kept for later shows. Without a repository there is no model:
    // loads and reloads then do nothing and the welcome block stays. The signals are connected
    // before the load below so that its results reach the page.
    if (!m_model && m_repository) {
        m_model = std::make_unique<CollectionDashboardViewModel>(m_repository, m_timers);
        connectModel();
    }
    startLoad();
}

void DesktopHomeView::startLoad()
{
    if (m_model) {
        // Several loads may run at once; the model keeps only the newest one's figures.
        detached(m_model->load(), "load the home page");
    }
}

void DesktopHomeView::scheduleReload()
{
    if (m_model) {
        m_model->scheduleReloadCollection();
    }
}

void DesktopHomeView::keyPressEvent(QKeyEvent* event)
{
    // Escape closes an open quick look and stops here. Otherwise the event is ignored and goes on
    // to the parent widget, so a second Escape is free for whatever handles it there.
    if (event->key() == Qt::Key_Escape && m_workspace.homeQuickLookItemID()) {
        m_workspace.closeHomeQuickLook();
        event->accept();
        return;
    }
    event->ignore();
}

void DesktopHomeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sizeRail();
}

void DesktopHomeView::connectModel()
{
    auto* model = m_model.get();
    connect(model, &CollectionDashboardViewModel::catalogCardCountChanged, this, &DesktopHomeView::showMainBlock);
    // The snapshot grid takes all four of these values in its constructor, so a change to one of
    // them rebuilds the whole grid.
    for (auto signal :
         {&CollectionDashboardViewModel::snapshotChanged, &CollectionDashboardViewModel::pricingSummaryChanged,
          &CollectionDashboardViewModel::pricingLoadedChanged, &CollectionDashboardViewModel::activityTotalsChanged}) {
        connect(model, signal, this, &DesktopHomeView::rebuildSnapshot);
    }
    connect(model, &CollectionDashboardViewModel::trackedGoalsChanged, this, &DesktopHomeView::rebuildTrackedSets);
    connect(model, &CollectionDashboardViewModel::trackedProgressChanged, this, &DesktopHomeView::rebuildTrackedSets);
    connect(model, &CollectionDashboardViewModel::recentChanged, this, &DesktopHomeView::rebuildRecent);
    connect(model, &CollectionDashboardViewModel::inventoryIssueCountChanged, this, &DesktopHomeView::rebuildIssues);
}

// Swaps the blocks only when the one shown no longer fits. A card count going from 0 to 500
// replaces the welcome with the dashboard; from 500 to 600 neither branch runs and the dashboard
// stays. The import button is shown only with a catalog.
void DesktopHomeView::showMainBlock()
{
    const bool present = isCatalogPresent();
    m_scanImport->setVisible(present);
    if (present && m_dashboard == nullptr) {
        delete m_welcome;
        m_welcome = nullptr;
        m_offlineLine = nullptr;
        m_dashboard = makeDashboard();
        m_page->insertWidget(1, m_dashboard);
    } else if (!present && m_welcome == nullptr) {
        delete m_dashboard;
        m_dashboard = nullptr;
        // These blocks were children of the deleted dashboard. Their pointers must be null before
        // another dashboard is built, because `replaceBlock` deletes whatever it finds as the
        // current block.
        m_snapshotBlock = m_trackedBlock = m_recentBlock = m_issuesBlock = nullptr;
        // The tiles went with the dashboard too, and `showQuickLook` walks this list whenever the
        // quick-look item changes.
        m_recentTiles.clear();
        m_welcome = makeWelcome();
        m_page->insertWidget(1, m_welcome);
    }
}

QWidget* DesktopHomeView::makeWelcome()
{
    auto* welcome = new QWidget;
    auto* stack = new QVBoxLayout(welcome);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(new TzCatalogLogo(96, false, welcome));
    stack->addWidget(new HomeTextLabel(localizedText("welcome.title"), TessavaneTypography::title2(),
                                       &TessavaneColor::textPrimary, welcome));
    auto* subtitle = new HomeTextLabel(localizedText("welcome.subtitle"), TessavaneTypography::body(),
                                       &TessavaneColor::textSecondary, welcome);
    subtitle->setWordWrap(true);
    stack->addWidget(subtitle);
    auto* offline = new HomeTextLabel(localizedText("welcome.catalog_not_installed"), TessavaneTypography::callout(),
                                      &TessavaneColor::textMuted, welcome);
    offline->setWordWrap(true);
    // Sets the visibility for the state known now; `setCatalogSetupState` updates the line through
    // `m_offlineLine` for as long as this block stands.
    offline->setVisible(m_setupState.kind() == CatalogSetupState::Kind::offline);
    m_offlineLine = offline;
    stack->addWidget(offline);
    // The install that runs on its own at first start: its phase and bar, so the button below is not the only news.
    stack->addWidget(new CatalogSetupProgressLine(m_release, welcome));
    auto* setUp = prominentButton(localizedText("welcome.set_up_catalog"), std::nullopt, welcome);
    setUp->setObjectName(QStringLiteral("welcome.set_up_catalog"));
    connect(setUp, &QAbstractButton::clicked, this, [this] { m_workspace.setShowCatalogSetup(true); });
    stack->addWidget(setUp, 0, Qt::AlignLeading);
    if (m_release) {
        // Nothing to set up while the catalog installs: the line above says how far it is.
        const auto follow = [setUp, release = QPointer<CatalogReleasePublisher>(m_release)] {
            setUp->setVisible(!release || !CatalogSetupPresentation::isTransfer(release->phase()));
        };
        // The button is the connection's context, so the connection ends when the welcome block is
        // deleted, even if the release lives on.
        connect(m_release, &CatalogReleasePublisher::changed, setUp, follow);
        // The signal reports only later changes, so the current phase is applied once by hand: a
        // transfer already running hides the button from the start.
        follow();
    }
    return welcome;
}

QWidget* DesktopHomeView::makeDashboard()
{
    auto* dashboard = new QWidget;
    m_dashboardStack = new QVBoxLayout(dashboard);
    m_dashboardStack->setContentsMargins(0, 0, 0, 0);
    m_dashboardStack->setSpacing(24);
    // The stack has to be assigned first, since each rebuild returns early without it. The calls
    // run from top to bottom, so each block is added after those already in place.
    rebuildSnapshot();
    rebuildTrackedSets();
    rebuildRecent();
    rebuildIssues();
    return dashboard;
}

namespace {

// Puts `next` where `current` was in the stack (at `position` when there was none) and deletes `current`.
void replaceBlock(QVBoxLayout& stack, QWidget*& current, QWidget* next, int position)
{
    // The index is read before the delete, which takes the widget out of the layout. An issues row
    // that had no widget uses its given position 3: after the three other blocks the count is 3,
    // so it lands last. A null `next` leaves the slot empty and `current` null, ready for a later
    // insert at `position`.
    const int index = current != nullptr ? stack.indexOf(current) : position;
    delete current;
    current = next;
    if (next != nullptr) {
        stack.insertWidget(std::min(index, stack.count()), next);
    }
}

} // namespace

void DesktopHomeView::rebuildSnapshot()
{
    // A model signal can arrive while the welcome block is still shown and no dashboard has been
    // built. Nothing is lost by returning, because `makeDashboard` reads the model's current
    // values.
    if (m_dashboardStack == nullptr || !m_model) {
        return;
    }
    auto* block = new HomeCollectionSnapshotGrid(m_model->snapshot(), m_model->pricingSummary(),
                                                 m_model->pricingLoaded(), m_model->activityTotals());
    replaceBlock(*m_dashboardStack, m_snapshotBlock, block, 0);
}

void DesktopHomeView::rebuildTrackedSets()
{
    if (m_dashboardStack == nullptr || !m_model) {
        return;
    }
    const auto tile = [this](const TrackedSetProgress& row, QWidget* parent) -> QWidget* {
        auto* button = new HomePlainButton(new TrackedSetProgressTile(row), parent);
        // The set's id is copied into the handler, because `row` is a reference that need not last
        // until the click.
        connect(button, &QAbstractButton::clicked, this, [this, setID = row.setID] { m_workspace.openSet(setID); });
        return button;
    };
    auto* block = new HomeTrackedSetsSection(m_model->homeTrackedRows(),
                                             static_cast<std::int64_t>(m_model->trackedGoals().size()),
                                             HomeTrackedSetsPresentation::wrappingGrid, tile, [this] {
                                                 // The tab is chosen before the destination, because
                                                 // the detail column builds the new root page in
                                                 // response to the destination change.
                                                 WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::tracked);
                                                 m_workspace.setDestination(DesktopDestination::wishlist);
                                             });
    replaceBlock(*m_dashboardStack, m_trackedBlock, block, 1);
}

void DesktopHomeView::rebuildRecent()
{
    if (m_dashboardStack == nullptr || !m_model) {
        return;
    }
    // The old tiles are deleted with the old block in `replaceBlock`, so their pointers are
    // dropped first and the list is filled again as the grid asks for tiles.
    m_recentTiles.clear();
    const auto& records = m_model->recent();
    QWidget* block = nullptr;
    if (records.empty()) {
        block = new HomeRecentEmptyState;
    } else {
        block = new QWidget;
        auto* stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(12);
        stack->addWidget(new HomeTextLabel(localizedText("home.recent"), TessavaneTypography::headline(),
                                           &TessavaneColor::textSecondary, block));
        const auto firstID = records.front().item.id;
        const auto quickLook = m_workspace.homeQuickLookItemID();
        // Each new tile starts with the right selection; later changes arrive through
        // `showQuickLook`. With records A, B and C and a quick look on B, A gets the first-tile
        // flag and B starts selected.
        const auto tile = [this, firstID, quickLook](const CollectionItemRecord& record, QWidget* parent) -> QWidget* {
            const auto itemID = record.item.id;
            const auto cardID = record.item.cardID;
            auto* recentTile =
                new HomeRecentTile(record, itemID == firstID, quickLook && *quickLook == itemID,
                                   {.preview = [this, itemID] { m_workspace.previewOwned(itemID); },
                                    .open = [this, itemID] { m_workspace.openOwned(itemID, CardDetailOrigin::home); },
                                    .showCatalogCard = [this, cardID] { m_workspace.setShowCardDetail(cardID); }},
                                   parent);
            m_recentTiles.push_back(recentTile);
            return recentTile;
        };
        stack->addWidget(new HomeRecentCardGrid(records, tile, block));
    }
    replaceBlock(*m_dashboardStack, m_recentBlock, block, 2);
}

void DesktopHomeView::rebuildIssues()
{
    if (m_dashboardStack == nullptr || !m_model) {
        return;
    }
    QWidget* block = nullptr;
    // With no issues `block` stays null, and `replaceBlock` removes a row left from an earlier
    // count without adding another.
    if (m_model->inventoryIssueCount() > 0) {
        auto* row = new TessavaneSurface(&TessavaneColor::surface, 12, false);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 12, 12, 12);
        line->addWidget(new HomeTextLabel(localizedText("home.inventory_issues"), TessavaneTypography::body(),
                                          &TessavaneColor::textPrimary, row));
        line->addStretch(1);
        line->addWidget(
            new HomeTextLabel(QString::fromStdString(formatLocalizedInteger(m_model->inventoryIssueCount())),
                              TessavaneTypography::body(), &TessavaneColor::warning, row));
        auto* button = new HomePlainButton(row);
        button->setObjectName(QStringLiteral("home.inventoryIssues"));
        connect(button, &QAbstractButton::clicked, this,
                [this] { m_workspace.setDestination(DesktopDestination::audit); });
        block = button;
    }
    replaceBlock(*m_dashboardStack, m_issuesBlock, block, 3);
}

void DesktopHomeView::showQuickLook()
{
    const auto itemID = m_workspace.homeQuickLookItemID();
    for (auto* tile : m_recentTiles) {
        // No quick-look item clears the selection of every tile; otherwise only the tile with the
        // same item id keeps it.
        tile->setSelected(itemID && tile->itemID() == *itemID);
    }
    // The rail may be closing from one of its own controls: it goes once that control is done.
    for (QWidget* gone : {m_rail, m_railDivider}) {
        if (gone != nullptr) {
            gone->hide();
            m_frame->removeWidget(gone);
            gone->deleteLater();
        }
    }
    // `deleteLater` leaves the old widgets alive for a while, so the pointers are cleared now;
    // otherwise a resize would still size the old rail.
    m_rail = nullptr;
    m_railDivider = nullptr;
    if (!itemID) {
        return;
    }
    // A change of item builds a new divider and rail instead of updating the old ones. The divider
    // is added first so that it stands between the page and the rail.
    m_railDivider = new RailDivider(this);
    m_frame->addWidget(m_railDivider);
    m_rail = HomeQuickLookRail::make(
        *itemID,
        {.expand = [this, itemID = *itemID] { m_workspace.openOwned(itemID, CardDetailOrigin::home); },
         .close = [this] { m_workspace.closeHomeQuickLook(); }},
        this);
    m_frame->addWidget(m_rail);
    // The new rail has no fixed width yet, and `resizeEvent` sets one only when the page itself
    // changes size.
    sizeRail();
}

void DesktopHomeView::sizeRail()
{
    if (m_rail != nullptr) {
        // The width is computed from the whole page, not from the space left beside the rail, so
        // setting it does not feed back into the next result.
        m_rail->setFixedWidth(static_cast<int>(std::round(HomeDashboardGrids::quickLookRailWidth(width()))));
    }
}

} // namespace tessavane
