/*
 * Builds the pricing page's widgets and keeps them in step with its view model. PricingPageView is
 * the outer shell: it shows a spinner, creates the model and PricingPageContent on the first
 * appearance, and ties notifications and build monitoring to being on screen. PricingPageContent
 * turns clicks into model calls and listens to the model's signals, which lead back to the sync
 * methods that pull current state into tabs, banner, body and paging bar. Long work runs as
 * detached coroutines that hold the model through a QPointer, because the page can be destroyed
 * while they wait.
 */
#include "features/pricing/pricing_page_view.h"

#include "features/feedback/user_action_feedback_center.h"
#include "features/pricing/catalog_pricing_status_section.h"
#include "features/pricing/pricing_metric_row.h"
#include "features/pricing/pricing_page_toolbar.h"
#include "features/pricing/pricing_tables.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "services/pricing/catalog_price_build_controls.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// The picker stops growing here; the scope line beside it has the stretch and takes the rest of
// the row.
constexpr int tabPickerMaximumWidth = 420;

// Localization keys and a symbol name. The pointers refer to string literals, which live as long
// as the program, so the struct can be copied freely and owns nothing.
struct EmptyStateTexts {
    const char* title;
    const char* detail;
    const char* symbol;
};

// Picks the texts for an empty body. Both "nothing missing" kinds share one set, so the catalog
// and the collection read the same there. The return after the switch covers a value outside the
// enumerators and falls back to the filter texts.
EmptyStateTexts emptyStateTexts(PricingPageEmptyKind kind)
{
    switch (kind) {
    case PricingPageEmptyKind::noCollection:
        return {"pricing.no_collection_title", "pricing.no_collection_detail", "rectangle.stack"};
    case PricingPageEmptyKind::noPricing:
        return {"pricing.no_pricing_title", "pricing.no_pricing_detail", "dollarsign.circle"};
    case PricingPageEmptyKind::failedOnly:
        return {"pricing.failed_only_title", "pricing.failed_only_detail", "exclamationmark.triangle"};
    case PricingPageEmptyKind::unavailableOnly:
        return {"pricing.unavailable_only_title", "pricing.unavailable_only_detail", "minus.circle"};
    case PricingPageEmptyKind::noFilterMatches:
        return {"pricing.no_filter_matches_title", "pricing.no_filter_matches_detail",
                "line.3.horizontal.decrease.circle"};
    case PricingPageEmptyKind::noMissingCatalogPrices:
    case PricingPageEmptyKind::noMissingCollectionPrices:
        return {"pricing.build.no_missing_title", "pricing.build.no_missing_detail", "checkmark.circle"};
    }
    return {"pricing.no_filter_matches_title", "pricing.no_filter_matches_detail", "line.3.horizontal.decrease.circle"};
}

// Tells the ledger table which header carries the sort arrow and whether it ascends. The first
// descriptor alone decides: an order of quantity descending, then title ascending, gives
// {quantity, false}. An empty order gives no arrow at all.
std::optional<std::pair<PricingLedgerColumn, bool>>
ledgerSortColumn(const std::vector<PricingLedgerSortDescriptor>& order)
{
    if (order.empty()) {
        return std::nullopt;
    }
    switch (order.front().field) {
    case PricingLedgerSortField::title:
        return std::pair{PricingLedgerColumn::card, order.front().ascending};
    case PricingLedgerSortField::setName:
        return std::pair{PricingLedgerColumn::set, order.front().ascending};
    case PricingLedgerSortField::seriesName:
        return std::pair{PricingLedgerColumn::series, order.front().ascending};
    case PricingLedgerSortField::quantity:
        return std::pair{PricingLedgerColumn::quantity, order.front().ascending};
    case PricingLedgerSortField::marketPrice:
        return std::pair{PricingLedgerColumn::marketPrice, order.front().ascending};
    case PricingLedgerSortField::totalValue:
        return std::pair{PricingLedgerColumn::totalValue, order.front().ascending};
    }
    return std::nullopt;
}

// The missing list encodes field and direction in one enumerator, so each is split into a column
// and an ascending flag, for example setDescending into {set, false}.
std::optional<std::pair<PricingMissingColumn, bool>> missingSortColumn(CatalogMissingPriceSort sort)
{
    switch (sort) {
    case CatalogMissingPriceSort::titleAscending:
        return std::pair{PricingMissingColumn::card, true};
    case CatalogMissingPriceSort::titleDescending:
        return std::pair{PricingMissingColumn::card, false};
    case CatalogMissingPriceSort::setAscending:
        return std::pair{PricingMissingColumn::set, true};
    case CatalogMissingPriceSort::setDescending:
        return std::pair{PricingMissingColumn::set, false};
    }
    return std::nullopt;
}

// The way back from a clicked header to a sort field. The card column, and any column without a
// case of its own, sorts by title, so a new sortable column needs a case here and one in
// ledgerSortColumn, or its arrow and its order will disagree.
PricingLedgerSortField ledgerSortField(PricingLedgerColumn column)
{
    switch (column) {
    case PricingLedgerColumn::set:
        return PricingLedgerSortField::setName;
    case PricingLedgerColumn::series:
        return PricingLedgerSortField::seriesName;
    case PricingLedgerColumn::quantity:
        return PricingLedgerSortField::quantity;
    case PricingLedgerColumn::marketPrice:
        return PricingLedgerSortField::marketPrice;
    case PricingLedgerColumn::totalValue:
        return PricingLedgerSortField::totalValue;
    default:
        return PricingLedgerSortField::title;
    }
}

} // namespace

// ---- Content ----

PricingPageContent::PricingPageContent(PricingPageViewModel& model, UserActionFeedbackCenter* feedback, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_feedback(feedback)
{
    setObjectName(QStringLiteral("pricing.content"));
    SchemeBackground::install(this, &TessavaneColor::background, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeChrome());

    m_bannerFrame = new TessavaneRoundedFill(&TessavaneColor::surface, 0, this);
    m_bannerFrame->setObjectName(QStringLiteral("pricing.buildBanner"));
    auto* bannerLayout = new QVBoxLayout(m_bannerFrame);
    bannerLayout->setContentsMargins(24, 8, 24, 8);
    // This banner can pause, stop and resume a build but not begin one: showsStart is off, which
    // is why onStart stays empty. The three lambdas passed to runBuildControl capture nothing, as
    // its plain function pointer parameter requires.
    m_banner = new CatalogPricingStatusSection(
        {.showCoverage = false, .compact = true, .showsStart = false},
        {.onStart = {},
         .onPause = [this] { runBuildControl([](CatalogPriceBuildControls& build) { build.pause(); }); },
         .onStop = [this] { runBuildControl([](CatalogPriceBuildControls& build) { build.stop(); }); },
         .onResume = [this] { runBuildControl([](CatalogPriceBuildControls& build) { build.resume(); }); }},
        {}, m_bannerFrame);
    bannerLayout->addWidget(m_banner);
    column->addWidget(m_bannerFrame);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    // The divider takes ownership of the effect through setGraphicsEffect.
    auto* dividerOpacity = new QGraphicsOpacityEffect(divider);
    dividerOpacity->setOpacity(0.35);
    divider->setGraphicsEffect(dividerOpacity);
    column->addWidget(divider);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("pagination-top"));
    // One set of callbacks serves both tables. Opening a row goes straight to the model, while a
    // refresh starts a coroutine that takes its own copy of the row.
    PricingTableActions actions;
    actions.openOwned = [this](const CollectionPricingLedgerRow& row) { m_model.openOwned(row.id); };
    actions.refreshOwned = [this](const CollectionPricingLedgerRow& row) {
        detached(refreshCollection(row), "refresh a collection price");
    };
    actions.openCard = [this](const MissingCatalogPriceRow& row) { m_model.openCard(row.cardID); };
    actions.refreshMissing = [this](const MissingCatalogPriceRow& row) {
        detached(refreshMissing(row), "refresh a missing price");
    };
    // A header click replaces the whole order with a single descriptor. The resulting
    // sortOrderChanged signal sends the windows back to the first page and schedules the body.
    actions.sortLedger = [this](PricingLedgerColumn sorted, bool ascending) {
        m_model.ledgerListing().setSortOrder({{ledgerSortField(sorted), ascending}});
    };
    actions.sortMissing = [this](PricingMissingColumn sorted, bool ascending) {
        // The missing list sorts by set name or by title, so each column other than set ends up as
        // title.
        m_model.setMissingSortOrder(
            {{sorted == PricingMissingColumn::set ? MissingPriceSortField::setName : MissingPriceSortField::title,
              ascending}});
    };
    m_ledgerTable = new PricingLedgerTable(actions, m_body);
    m_missingTable = new PricingMissingTable(actions, m_body);
    // A permanent page of the stack. Only the child inside it is replaced when the kind of
    // emptiness changes.
    m_emptyHolder = new QWidget(m_body);
    auto* emptyLayout = new QVBoxLayout(m_emptyHolder);
    emptyLayout->setAlignment(Qt::AlignCenter);
    emptyLayout->setSpacing(12);
    m_body->addWidget(m_ledgerTable);
    m_body->addWidget(m_missingTable);
    m_body->addWidget(m_emptyHolder);
    column->addWidget(m_body, 1);

    // The bar starts on the ledger's window whatever the tab is; syncPagination at the end of the
    // constructor puts in the window of the tab really shown.
    m_paginationModel = new PaginationBarModel(m_model.ledgerListing().pageWindow(), this);
    m_pagination = new TzPaginationBar(*m_paginationModel, this);
    m_pagination->setObjectName(QStringLiteral("pricing.pagination"));
    connect(m_paginationModel, &PaginationBarModel::windowWritten, this, [this](const PageWindow& window) {
        // Writing the window makes the list announce pageWindowChanged, which is connected to
        // syncPagination. The flag makes that call return at once, so the bar's model is not
        // written again while it is still reporting its own change.
        m_syncingPagination = true;
        if (m_model.scope().tab() == PricingPageTab::missing) {
            m_model.missingList().setPageWindow(window);
        } else {
            m_model.ledgerListing().setPageWindow(window);
        }
        m_syncingPagination = false;
    });
    // The ledger cuts its page out of rows it already holds, so turning its page needs no read. A
    // page of missing prices has to be loaded.
    m_paginationModel->setOnNavigate([this] {
        // The new page shows from its first row.
        m_ledgerTable->scrollToTop();
        m_missingTable->scrollToTop();
        if (m_model.scope().tab() == PricingPageTab::missing) {
            detached(m_model.loadMissing(), "load the missing prices");
        }
    });
    m_paginationModel->setOnPageSizeChange([this](std::int64_t size) {
        detached(m_model.persistPageSize(size), "store the page size of the pricing page");
    });
    column->addWidget(m_pagination);

    // The signals report later changes only, so after connecting them each part is brought up to
    // date once by hand.
    followChanges();
    syncTabs();
    syncBanner();
    syncBody();
    syncPagination();
}

PricingPageContent::~PricingPageContent() = default;

// Builds the top area: toolbar, metrics, then the tab picker with the scope line. It sets
// m_toolbar, m_tabs and m_scope, so it has to run before syncTabs, which uses the last two without
// a null check.
QWidget* PricingPageContent::makeChrome()
{
    auto* chrome = new QWidget(this);
    chrome->setObjectName(QStringLiteral("pricing.chrome"));
    auto* layout = new QVBoxLayout(chrome);
    layout->setContentsMargins(24, 10, 24, 8);
    layout->setSpacing(8);
    m_toolbar = new PricingPageToolbar(m_model, chrome);
    layout->addWidget(m_toolbar);
    layout->addWidget(new PricingMetricRow(m_model, chrome));

    auto* picker = new QWidget(chrome);
    picker->setObjectName(QStringLiteral("pricing-tab-picker"));
    picker->setAccessibleName(localizedText("more.pricing"));
    picker->setMaximumWidth(tabPickerMaximumWidth);
    auto* segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_tabs = new QButtonGroup(picker);
    m_tabs->setExclusive(true);
    for (const PricingPageTab tab : allPricingPageTabs) {
        auto* segment = new QPushButton(localizedText(titleKey(tab)), picker);
        segment->setCheckable(true);
        // fromLatin1 reads up to a terminating zero here, so toString must return text that ends
        // with one.
        segment->setObjectName(QStringLiteral("pricing-tab.") + QString::fromLatin1(toString(tab).data()));
        // The enumerator's value serves as the button's id. The click handler casts it back and
        // tabButton looks it up the same way, so the three must change together.
        m_tabs->addButton(segment, static_cast<int>(tab));
        segments->addWidget(segment);
    }
    // idClicked comes from the user's clicks and not from setChecked, so syncTabs can check a
    // button without setting the tab again. The click only changes the scope; the rest follows
    // from tabChanged.
    connect(m_tabs, &QButtonGroup::idClicked, this,
            [this](int id) { m_model.scope().setTab(static_cast<PricingPageTab>(id)); });
    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(12);
    tabRow->addWidget(picker);
    // The missing tab lists the catalog, the others the collection: the line says which, so a jump between the two
    // is never silent.
    m_scope = desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::textSecondary, chrome);
    m_scope->setObjectName(QStringLiteral("pricing-scope"));
    tabRow->addWidget(m_scope, 1);
    layout->addLayout(tabRow);
    return chrome;
}

// Connects the model's parts to the page. Direct connections to one signal run in the order they
// were made, so on a tab change the windows are reset first, then the body is scheduled, and
// syncPagination reads the window last.
void PricingPageContent::followChanges()
{
    const PricingPageScope* scope = &m_model.scope();
    const PricingLedgerListing* ledger = &m_model.ledgerListing();
    const PricingMissingPriceList* missing = &m_model.missingList();
    const PricingBuildMonitor* monitor = &m_model.buildMonitor();
    // The page's change handlers: each starts its own reload; the model keeps only the newest.
    connect(scope, &PricingPageScope::tabChanged, this, [this] {
        // A new tab starts on its first page. Both windows are reset, also that of the list being
        // left.
        m_model.syncWindows(true);
        if (m_model.scope().tab() == PricingPageTab::missing) {
            detached(m_model.loadMissing(), "load the missing prices");
        }
        syncTabs();
    });
    for (const auto signal : {&PricingPageScope::searchTextChanged, &PricingPageScope::filtersChanged}) {
        // Runs on every tab, not just the missing one: reloadMissing(true) also puts the ledger's
        // window back to its first page, and the missing list is then already filtered when its
        // tab is opened.
        connect(scope, signal, this, [this] { detached(m_model.reloadMissing(true), "reload the missing prices"); });
    }
    connect(ledger, &PricingLedgerListing::sortOrderChanged, this, [this] { m_model.syncWindows(true); });

    // Shared by all signals that affect the body. If a tab change also moves a page window, the
    // first signal queues syncBody and the second finds m_bodyPending set and returns, so the
    // tables are filled once. With this as context object, Qt drops the queued call if the page is
    // destroyed first.
    const auto body = [this] {
        // Several properties change together: the body is rebuilt once, on the next turn of the event loop.
        if (m_bodyPending) {
            return;
        }
        m_bodyPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before syncBody, so a change raised during the rebuild can queue another
                // one instead of being lost.
                m_bodyPending = false;
                syncBody();
            },
            Qt::QueuedConnection);
    };
    for (const auto signal :
         {&PricingPageScope::tabChanged, &PricingPageScope::searchTextChanged, &PricingPageScope::filtersChanged}) {
        connect(scope, signal, this, body);
    }
    for (const auto signal : {&PricingLedgerListing::ledgerChanged, &PricingLedgerListing::sortOrderChanged,
                              &PricingLedgerListing::pageWindowChanged}) {
        connect(ledger, signal, this, body);
    }
    for (const auto signal : {&PricingMissingPriceList::pageChanged, &PricingMissingPriceList::sortChanged}) {
        connect(missing, signal, this, body);
    }
    connect(&m_model.refreshes(), &PricingPageRefreshes::refreshingRowIDsChanged, this, body);
    // The banner is updated directly and not through the queue, since it only takes a snapshot and
    // a visibility.
    for (const auto signal :
         {&PricingBuildMonitor::catalogBuildSnapshotChanged, &PricingBuildMonitor::showBuildDetailsChanged}) {
        connect(monitor, signal, this, &PricingPageContent::syncBanner);
    }
    connect(scope, &PricingPageScope::tabChanged, this, &PricingPageContent::syncPagination);
    connect(ledger, &PricingLedgerListing::pageWindowChanged, this, &PricingPageContent::syncPagination);
    connect(missing, &PricingMissingPriceList::pageWindowChanged, this, &PricingPageContent::syncPagination);
    connect(&m_model, &PricingPageViewModel::isLoadingChanged, this, &PricingPageContent::syncPagination);
}

// Refills the body only when the new width changes the set of ledger columns or the compact
// buttons. Dragging the window edge within one layout therefore just stores the number.
void PricingPageContent::setContentWidth(double width)
{
    if (width == m_contentWidth) {
        return;
    }
    const bool columnsChange =
        PricingTableColumns::ledger(width) != PricingTableColumns::ledger(m_contentWidth) ||
        PricingTableColumns::compactButtons(width) != PricingTableColumns::compactButtons(m_contentWidth);
    // Stored before syncBody, which hands m_contentWidth to the tables.
    m_contentWidth = width;
    if (columnsChange) {
        syncBody();
    }
}

void PricingPageContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setContentWidth(event->size().width());
}

QAbstractButton* PricingPageContent::tabButton(PricingPageTab tab) const
{
    return m_tabs->button(static_cast<int>(tab));
}

// isHidden reports the frame's own hidden flag. isVisible would also be false while the page
// itself is off screen, even with the banner switched on.
bool PricingPageContent::showsBuildBanner() const
{
    return !m_bannerFrame->isHidden();
}

// m_empty is kept after a table comes back, so the pointer alone doesn't tell whether it is shown;
// the stack's current page does.
QWidget* PricingPageContent::emptyState() const
{
    return m_body->currentWidget() == m_emptyHolder ? m_empty : nullptr;
}

void PricingPageContent::syncTabs()
{
    const PricingPageTab tab = m_model.scope().tab();
    // QButtonGroup returns null for an id it doesn't know, so an unlisted tab leaves the checked
    // button as it was.
    if (auto* button = tabButton(tab)) {
        button->setChecked(true);
    }
    m_scope->setText(
        localizedText(tab == PricingPageTab::missing ? "pricing.scope_catalog" : "pricing.scope_collection"));
}

// Copies the build's snapshot into the section and lets the monitor decide about visibility. The
// frame is what gets hidden, so its margins vanish together with the section.
void PricingPageContent::syncBanner()
{
    m_banner->model().setSnapshot(m_model.buildMonitor().catalogBuildSnapshot());
    m_bannerFrame->setVisible(m_model.buildMonitor().showsBuildBanner());
}

// Builds a fresh widget for one kind, owned by m_emptyHolder until syncBody deletes it. Two kinds
// get a button: noPricing can fetch the missing prices, noFilterMatches can clear the filters. The
// other kinds only show their texts.
QWidget* PricingPageContent::makeEmptyState(PricingPageEmptyKind kind)
{
    const EmptyStateTexts texts = emptyStateTexts(kind);
    auto* holder = new QWidget(m_emptyHolder);
    holder->setObjectName(QStringLiteral("pricing.emptyState"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new TzEmptyState(texts.title, localizedText(texts.detail), texts.symbol, holder));
    if (kind == PricingPageEmptyKind::noPricing) {
        auto* refresh = new QPushButton(localizedText("pricing.build.refresh_missing"), holder);
        refresh->setObjectName(QStringLiteral("pricing.emptyState.refreshMissing"));
        refresh->setDefault(true);
        connect(refresh, &QPushButton::clicked, this,
                [this] { detached(m_model.refreshes().refreshMissingPrices(), "refresh the missing prices"); });
        layout->addWidget(refresh, 0, Qt::AlignHCenter);
    } else if (kind == PricingPageEmptyKind::noFilterMatches) {
        auto* clear = new QPushButton(localizedText("pricing.clear_filters"), holder);
        clear->setObjectName(QStringLiteral("pricing.emptyState.clearFilters"));
        // Clearing the filters may replace this very empty state. The filter signals only queue
        // syncBody, so the button is not deleted inside its own clicked signal.
        connect(clear, &QPushButton::clicked, this, [this] { m_model.clearFilters(); });
        layout->addWidget(clear, 0, Qt::AlignHCenter);
    }
    return holder;
}

// Decides what the body shows: an empty state whenever the model names a kind, otherwise the table
// of the current tab. It reads everything from the model, so calling it once too often costs time
// but changes nothing.
void PricingPageContent::syncBody()
{
    if (const auto kind = m_model.emptyKind()) {
        // An empty state of the same kind is reused, so repeated signals don't rebuild it and its
        // button keeps the focus. Deleting the old widget also takes it out of the layout, and
        // deleting null on the first pass does nothing.
        if (!m_empty || m_emptyKind != kind) {
            delete m_empty;
            m_empty = makeEmptyState(*kind);
            m_emptyHolder->layout()->addWidget(m_empty);
            m_emptyKind = kind;
        }
        m_body->setCurrentWidget(m_emptyHolder);
        // The hidden tables keep their last rows. They are filled again before either is made
        // current.
        return;
    }
    if (m_model.scope().tab() == PricingPageTab::missing) {
        // The ids of rows being refreshed are already worked into displayedMissingRows, whereas
        // the ledger table below receives them as an argument of its own.
        m_missingTable->setContent(m_model.displayedMissingRows(), m_contentWidth,
                                   missingSortColumn(m_model.missingList().sort()));
        m_body->setCurrentWidget(m_missingTable);
    } else {
        const PricingLedgerListing& ledger = m_model.ledgerListing();
        m_ledgerTable->setContent(ledger.pageRows(), m_contentWidth, m_model.refreshes().refreshingRowIDs(),
                                  ledgerSortColumn(ledger.sortOrder()));
        m_body->setCurrentWidget(m_ledgerTable);
    }
}

// Pushes the current tab's window and the loading state into the paging bar. It is the counterpart
// of the windowWritten handler, which carries the bar's changes the other way.
void PricingPageContent::syncPagination()
{
    if (m_syncingPagination) {
        return;
    }
    m_paginationModel->setWindow(m_model.scope().tab() == PricingPageTab::missing
                                     ? m_model.missingList().pageWindow()
                                     : m_model.ledgerListing().pageWindow());
    m_paginationModel->setLoading(m_model.isLoading());
}

// Runs one control on a worker and then shows the build's state. The function pointer carries no
// captured state, so it can be handed to another thread without regard to the page's lifetime.
// Without a build in the dependencies it does nothing.
void PricingPageContent::runBuildControl(void (*control)(CatalogPriceBuildControls&))
{
    const auto build = m_model.dependencies().priceBuild;
    if (!build) {
        return;
    }
    const QPointer<PricingPageViewModel> model(&m_model);
    // The coroutine lambda captures nothing and takes all it needs as parameters. Parameters are
    // copied into the coroutine's frame, while captures would die with the temporary lambda at the
    // end of this statement, before the worker has finished.
    detached(
        [](std::shared_ptr<CatalogPriceBuildControls> build, void (*control)(CatalogPriceBuildControls&),
           QPointer<PricingPageViewModel> model) -> QCoro::Task<void> {
            try {
                auto running = onWorker([build, control] { control(*build); });
                co_await running;
            } catch (...) {
                // The build reports nothing to its controls; its snapshot says what happened.
            }
            // Reached after a failing control too, so the banner shows the state the build is
            // really in. The shared pointer keeps the build alive up to here, but the page's model
            // may be gone.
            if (model) {
                model->buildMonitor().setCatalogBuildSnapshot(build->currentSnapshot());
            }
        }(build, control, model),
        "run a price build control");
}

// The row is taken by value because the table can be refilled, and its rows replaced, while the
// refresh is still waiting.
QCoro::Task<void> PricingPageContent::refreshCollection(CollectionPricingLedgerRow row)
{
    UserActionFeedbackCenter& feedback = m_feedback ? *m_feedback : UserActionFeedbackCenter::uninjected();
    const QPointer<PricingPageViewModel> model(&m_model);
    // The work is a local of this coroutine, so its captured model pointer and row last until
    // perform has been awaited below.
    UserActionFeedbackCenter::Work work = [model, row]() -> QCoro::Task<void> {
        if (!model) {
            // A model that is gone ends the work with a cancellation, not with a normal return
            // that would look like a finished refresh.
            throw CancellationError();
        }
        QCoro::Task<void> refreshing = model->refreshes().refreshCollectionRow(row);
        co_await refreshing;
    };
    QCoro::Task<bool> performing = feedback.perform(
        LocalizableResource{"feedback.refreshing_pricing"}, LocalizableResource{"feedback.price_refreshed"},
        LocalizableResource{"feedback.unable_to_refresh_price"}, "refresh_collection_price_row", work);
    co_await performing;
}

// The same path as refreshCollection for a card of the catalog. The messages are shared, but the
// operation name differs, so a change to the feedback of one has to be made in both.
QCoro::Task<void> PricingPageContent::refreshMissing(MissingCatalogPriceRow row)
{
    UserActionFeedbackCenter& feedback = m_feedback ? *m_feedback : UserActionFeedbackCenter::uninjected();
    const QPointer<PricingPageViewModel> model(&m_model);
    UserActionFeedbackCenter::Work work = [model, row]() -> QCoro::Task<void> {
        if (!model) {
            throw CancellationError();
        }
        QCoro::Task<void> refreshing = model->refreshes().refreshMissingRow(row);
        co_await refreshing;
    };
    QCoro::Task<bool> performing = feedback.perform(
        LocalizableResource{"feedback.refreshing_pricing"}, LocalizableResource{"feedback.price_refreshed"},
        LocalizableResource{"feedback.unable_to_refresh_price"}, "refresh_missing_price_row", work);
    co_await performing;
}

// ---- Page ----

PricingPageView::PricingPageView(PricingPageTab initialTab, std::optional<PricingPageDependencies> dependencies,
                                 Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_initialTab(initialTab)
    , m_dependencies(std::move(dependencies))
    , m_environment(std::move(environment))
{
    // Only the spinner is built here. It is the first page of the stack and therefore the current
    // one until start adds the content, so a page that is never shown creates no model and reads
    // nothing.
    setObjectName(QStringLiteral("pricing.root"));
    SchemeBackground::install(this, &TessavaneColor::background, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    auto* spinnerHolder = new QWidget(m_states);
    auto* spinnerLayout = new QVBoxLayout(spinnerHolder);
    auto* spinner = new QProgressBar(spinnerHolder);
    spinner->setObjectName(QStringLiteral("pricing.spinner"));
    // An equal minimum and maximum of 0 makes QProgressBar show a busy indicator without a
    // percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(120);
    followBrandColor(spinner, QPalette::Highlight, &TessavaneColor::accent);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_states->addWidget(spinnerHolder);
    layout->addWidget(m_states);
}

// A page can be destroyed without being hidden first, so its observers are taken out of the
// notification center here as well.
PricingPageView::~PricingPageView()
{
    stopObserving();
}

QString PricingPageView::navigationTitle() const
{
    return localizedText("more.pricing");
}

void PricingPageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimized window, and
    // are no new appearance. m_shown also stops a second start while the page is already on
    // screen.
    if (event->spontaneous() || m_shown) {
        return;
    }
    m_shown = true;
    detached(start(), "start the pricing page");
}

// Ends what start began: observers and build monitoring. Changes made while the page is hidden are
// not followed, but the next appearance loads everything again.
void PricingPageView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous()) {
        return;
    }
    // A start still waiting for its load checks this flag afterwards, so it won't begin monitoring
    // for a page that has left the screen.
    m_shown = false;
    stopObserving();
    // The model is null if the page never had dependencies.
    if (m_model) {
        m_model->buildMonitor().stop();
    }
}

QCoro::Task<void> PricingPageView::start()
{
    // Without dependencies the spinner simply stays.
    if (!m_dependencies) {
        co_return;
    }
    // Later appearances reuse the model and the content, so tab, filters and paging survive
    // hiding. The navigation is connected in this branch only; doing it on each start would open a
    // details page several times per click.
    if (!m_model) {
        m_model = new PricingPageViewModel(m_initialTab, *m_dependencies, this);
        m_content = new PricingPageContent(*m_model, m_environment.feedback, m_states);
        m_states->addWidget(m_content);
        m_states->setCurrentWidget(m_content);
        followNavigation();
    }
    // Observing begins before the load, so a change that arrives while the load is running is not
    // missed.
    observeNotifications();
    const QPointer<PricingPageView> self(this);
    const QPointer<PricingPageViewModel> model = m_model;
    QCoro::Task<void> loading = model->load(true);
    co_await loading;
    // While the load was suspended the page may have been destroyed or hidden. self is tested
    // first because m_shown belongs to the page.
    if (self && model && self->m_shown) {
        model->buildMonitor().start();
    }
}

void PricingPageView::observeNotifications()
{
    // Drops earlier registrations first, so a repeated start never leaves two observers for one
    // name.
    stopObserving();
    if (!m_environment.notifications) {
        return;
    }
    NotificationCenter& center = *m_environment.notifications;
    // The callbacks hold the model weakly and don't touch the page, so a late notification finds
    // either a living model or null.
    const QPointer<PricingPageViewModel> model = m_model;
    // These three report changed data and go through the gated quiet reload. The refresh command
    // below calls load directly and allows the indicator.
    for (const std::string_view name : {NotificationName::catalogStoreDidReplace, NotificationName::collectionDidChange,
                                        NotificationName::pricingDidChange}) {
        m_observers.push_back(center.addObserver(name, [model](const Notification&) {
            if (model) {
                model->reloadAfterExternalChange();
            }
        }));
    }
    m_observers.push_back(center.addObserver(NotificationName::desktopRefresh, [model](const Notification&) {
        if (model) {
            detached(model->load(true), "load the pricing page");
        }
    }));
}

// Tokens exist only if a center was there to hand them out, so with a null center the loop has
// nothing to run over and the pointer isn't used. A center that was given must outlive the page.
void PricingPageView::stopObserving()
{
    for (const auto token : m_observers) {
        m_environment.notifications->removeObserver(token);
    }
    m_observers.clear();
}

// Turns the model's opened ids into calls of the window's callbacks. An id is copied and cleared
// before the callback runs, so each request is served once and the same row can be opened again
// later. If clearing raises the signal once more, the nested call finds no id and returns. An
// unset callback still uses up the request.
void PricingPageView::followNavigation()
{
    // The window pushes the details page; the request is then served.
    connect(m_model, &PricingPageViewModel::openedOwnedIDChanged, this, [this] {
        if (const auto id = m_model->openedOwnedID()) {
            m_model->setOpenedOwnedID(std::nullopt);
            if (m_environment.navigation.openOwned) {
                m_environment.navigation.openOwned(*id);
            }
        }
    });
    connect(m_model, &PricingPageViewModel::openedCardIDChanged, this, [this] {
        if (const auto id = m_model->openedCardID()) {
            m_model->setOpenedCardID(std::nullopt);
            if (m_environment.navigation.openCard) {
                m_environment.navigation.openCard(*id);
            }
        }
    });
}

} // namespace tessavane
