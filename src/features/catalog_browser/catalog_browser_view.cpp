/*
 * Shows the browser page: a strip of chrome on top, a scrolling column of results below and, when
 * there is nothing to list, a message laid over both. The constructor builds an empty shell; the
 * first appearance with the needed services creates the model, the toolbar, the pagination bars
 * and the signal connections. From then on the model's signals drive the page, and rebuildResults
 * fills the column anew from the current snapshot and page windows. The three bars survive these
 * rebuilds, while sections and overlay are replaced. Loading runs in coroutines that may outlast
 * the view, so they and the stored callbacks hold guarded pointers.
 */
#include "features/catalog_browser/catalog_browser_view.h"

#include "features/catalog/set_editor_view.h"
#include "features/catalog_browser/catalog_browser_toolbar.h"
#include "features/catalog_browser/catalog_collections.h"
#include "features/catalog_browser/series_artwork_prefetch_banner.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/text/text_folding.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/components/tz_section_header.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace tessavane {
namespace {

// Equal to the toolbar's horizontal inset, so headers and the action message line up with the
// search field.
constexpr int sectionPadding = 20;

// The holder's layout makes the content a child of the holder, so deleting the holder in
// rebuildResults removes both.
QWidget* padded(QWidget* content, int horizontal, int top, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(horizontal, top, horizontal, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    return holder;
}

// Trimmed, so a query of blanks alone counts as no search and the plain list stays.
std::string searchText(const CatalogBrowserViewModel& model)
{
    return Text::trimmed(model.controls().request().text);
}

// A plain child widget does not paint a background by itself, so filling is switched on before the
// Window color is tied to the brand color.
void fillBackground(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    followBrandColor(widget, QPalette::Window, &TessavaneColor::background);
}

} // namespace

// Creates only what can stand without a model. The scope and initial browse kind are stored
// because makeModel needs them later, once appear has found the required services.
CatalogBrowserView::CatalogBrowserView(Environment environment, CatalogBrowserScope scope,
                                       std::optional<CatalogBrowseKind> initialBrowseKind, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_scope(std::move(scope))
    , m_initialBrowseKind(initialBrowseKind)
{
    setObjectName(m_scope.isCatalog() ? "catalog.root" : "seriesDetails.root");
    fillBackground(this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* chrome = new QWidget(this);
    chrome->setObjectName("catalogBrowser.chrome");
    m_chromeLayout = new QVBoxLayout(chrome);
    m_chromeLayout->setContentsMargins(0, 8, 0, 12);
    m_chromeLayout->setSpacing(8);
    // The fixed vertical policy keeps the chrome at the height its contents ask for, and the
    // scroll area, added with stretch 1, takes the rest.
    chrome->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    page->addWidget(chrome);

    m_scroll = new DesktopPageScroll(nullptr, PageScrollSettings::form(), this);
    m_scroll->setObjectName("catalogBrowser.scroll");
    m_results = new QWidget;
    m_results->setObjectName("catalogBrowser.results");
    fillBackground(m_results);
    m_resultsLayout = new QVBoxLayout(m_results);
    m_resultsLayout->setContentsMargins(0, 0, 0, 12);
    m_resultsLayout->setSpacing(8);
    m_scroll->setContent(m_results);
    page->addWidget(m_scroll, 1);

    refreshTitle();
}

CatalogBrowserView::~CatalogBrowserView() = default;

// The series name is available only once the model knows the scoped series. Until then a general
// title for the scope stands in, and catalogChanged triggers a new look.
QString CatalogBrowserView::navigationTitle() const
{
    if (m_model && m_model->scopedSeries()) {
        return QString::fromStdString(m_model->scopedSeries()->name);
    }
    return localizedText(m_scope.isCatalog() ? "catalog.sets" : "catalog.series");
}

QString CatalogBrowserView::emptyDetail() const
{
    if (!m_scope.isCatalog()) {
        return localizedText("sets.no_results_in_series_detail");
    }
    const std::string text = m_model ? searchText(*m_model) : std::string();
    // The query takes the place of the marker: with the wording given here, "fox" yields No
    // results for “fox”.
    return QString::fromStdString(L10n::resolved("sets.no_results_detail", "No results for “%@”.", {text}));
}

TzPaginationBar* CatalogBrowserView::seriesBar() const
{
    // isHidden tells whether the bar itself was hidden, whereas isVisible would also be false
    // while a parent is not on screen. The bar is thus returned when a section has placed it, even
    // before the window shows.
    return m_seriesBar && !m_seriesBar->isHidden() ? m_seriesBar : nullptr;
}

TzPaginationBar* CatalogBrowserView::setsBar() const
{
    return m_setsBar && !m_setsBar->isHidden() ? m_setsBar : nullptr;
}

TzPaginationBar* CatalogBrowserView::cardsBar() const
{
    return m_cardsBar && !m_cardsBar->isHidden() ? m_cardsBar : nullptr;
}

void CatalogBrowserView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // An event handler cannot await, so the task runs detached. It starts at each show event,
    // which loads the model again when the view returns.
    detached(appear(), "load the catalog browser as it appears");
}

void CatalogBrowserView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

// Creates the model once, loads it, then updates the banner. Without a browser service or defaults
// no model is made, and the view stays an empty shell until a later appearance finds both.
QCoro::Task<void> CatalogBrowserView::appear()
{
    const QPointer<CatalogBrowserView> self(this);
    if (!m_model && m_environment.browser && m_environment.defaults) {
        makeModel();
    }
    if (QPointer<CatalogBrowserViewModel> model = m_model) {
        auto loading = model->load();
        co_await loading;
    }
    // The view may have been destroyed during the wait, so the guarded pointer is tested before
    // any member is read. The banner is null when no model was made.
    if (!self || !m_banner) {
        co_return;
    }
    auto refresh = m_banner->refreshPrefetch(m_model);
    co_await refresh;
}

// Runs when the editing ID changes, including a change that leaves none, in which case there is
// nothing to open.
void CatalogBrowserView::presentEditor()
{
    if (!m_model || !m_model->setActions().editingSetID() || !m_environment.editor) {
        return;
    }
    const QPointer<CatalogBrowserViewModel> model(m_model);
    auto* sheet = new SetEditorView(*m_environment.editor, *m_model->setActions().editingSetID(), {},
                                    m_environment.browser->feedback, m_environment.panels, nullptr, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // finished is emitted whether the sheet was accepted or rejected, so both endings dismiss the
    // edit and reload. The guard covers a model that is gone by then.
    connect(sheet, &QDialog::finished, this, [model] {
        if (model) {
            model->setActions().dismissEditor();
            detached(model->load(), "load the catalog browser");
        }
    });
    // open returns at once and leaves the sheet modal to its window, so the deletion on close set
    // above is what frees it.
    sheet->open();
}

// The order matters: refreshBars and rebuildResults use the bars without a null check, so all
// three must exist before a signal can reach those methods. The direct calls at the end show the
// model's present state, for which no signal will come.
void CatalogBrowserView::makeModel()
{
    m_model = new CatalogBrowserViewModel(*m_environment.browser, m_scope, m_initialBrowseKind, *m_environment.defaults,
                                          this);
    buildChrome();
    m_seriesBar = makeBar(false, &CatalogBrowserPaging::setSeriesPage);
    m_seriesBar->setObjectName("catalogBrowser.seriesPagination");
    m_setsBar = makeBar(false, &CatalogBrowserPaging::setSetsPage);
    m_setsBar->setObjectName("catalogBrowser.setsPagination");
    m_cardsBar = makeBar(true, &CatalogBrowserPaging::setCardsPage);
    m_cardsBar->setObjectName("catalogBrowser.cardsPagination");

    CatalogBrowserViewModel* model = m_model;
    for (const auto signal : {&CatalogBrowserViewModel::snapshotChanged, &CatalogBrowserViewModel::catalogChanged,
                              &CatalogBrowserViewModel::offlineStatusesChanged}) {
        connect(model, signal, this, &CatalogBrowserView::rebuildResults);
    }
    for (const auto signal :
         {&CatalogBrowserControls::viewStyleChanged, &CatalogBrowserControls::browseKindChanged,
          &CatalogBrowserControls::sortChanged, &CatalogBrowserControls::appliedSearchQueryChanged}) {
        connect(&model->controls(), signal, this, &CatalogBrowserView::rebuildResults);
    }
    // One page change concerns both sides: the bars must show the new window, and the sections
    // must be sliced by it.
    connect(&model->paging(), &CatalogBrowserPaging::pagesChanged, this, [this] {
        refreshBars();
        rebuildResults();
    });
    // These changes leave the listed items alone, so the bars and the overlay are updated without
    // rebuilding the sections.
    for (const auto signal :
         {&CatalogBrowserViewModel::isLoadingChanged, &CatalogBrowserViewModel::catalogReadFailedChanged,
          &CatalogBrowserViewModel::cardSearchFailedChanged}) {
        connect(model, signal, this, [this] {
            refreshBars();
            refreshOverlay();
        });
    }
    connect(&model->setActions(), &CatalogSetActions::actionTextChanged, this,
            &CatalogBrowserView::refreshActionMessage);
    connect(&model->setActions(), &CatalogSetActions::editingSetIDChanged, this, &CatalogBrowserView::presentEditor);
    connect(model, &CatalogBrowserViewModel::catalogChanged, this, [this] {
        refreshTitle();
        followSeriesNames();
    });
    connect(&model->controls(), &CatalogBrowserControls::filtersChanged, this, [this] {
        // Only a different series concerns the banner. Changing the year alone leaves this name
        // equal to the stored one and returns.
        const std::string filter = m_model->controls().filters().seriesName;
        if (filter == m_seriesFilter) {
            return;
        }
        m_seriesFilter = filter;
        if (m_banner) {
            detached(m_banner->refreshPrefetch(m_model), "refresh the artwork prefetch banner");
        }
    });
    // Starting points for later comparisons, so followSeriesNames and the filter handler react to
    // differences from here on.
    m_seriesNames = model->availableSeriesNames();
    m_seriesFilter = model->controls().filters().seriesName;
    refreshBars();
    rebuildResults();
    refreshTitle();
}

void CatalogBrowserView::buildChrome()
{
    m_toolbar = new CatalogBrowserToolbar(*m_model, this);
    m_chromeLayout->addWidget(m_toolbar);
    m_actionMessage = new QLabel(this);
    m_actionMessage->setObjectName("catalogBrowser.actionMessage");
    m_actionMessage->setFont(TessavaneTypography::caption());
    m_actionMessage->setWordWrap(true);
    m_actionMessage->setContentsMargins(sectionPadding, 0, sectionPadding, 0);
    m_chromeLayout->addWidget(m_actionMessage);
    m_banner = new SeriesArtworkPrefetchBanner(m_environment.offlineArtwork, m_environment.openDownloadStatus, this);
    m_chromeLayout->addWidget(m_banner);
    // A new label would take up room in the chrome even without text; this call hides it when
    // there is no message.
    refreshActionMessage();
}

// Joins a bar to one page window of the model, with write naming the setter for that window.
// sqlBacked marks the bar whose page turns need a new read. The bar starts hidden and is shown
// when a section places it.
TzPaginationBar* CatalogBrowserView::makeBar(bool sqlBacked, void (CatalogBrowserPaging::*write)(PageWindow))
{
    auto* barModel = new PaginationBarModel({}, this);
    const QPointer<CatalogBrowserViewModel> model = m_model;
    connect(barModel, &PaginationBarModel::windowWritten, this, [model, write](const PageWindow& window) {
        if (model) {
            (model->paging().*write)(window);
        }
    });
    // A new page size does not go through write; it is handed to the paging object as a size.
    barModel->setOnPageSizeChange([model](std::int64_t size) {
        if (model) {
            model->paging().applyPageSize(size, true);
        }
    });
    barModel->setOnNavigate([model, sqlBacked] {
        // Series and sets are sliced in memory; only the card results are read page by page.
        if (model && sqlBacked) {
            detached(model->refreshCards(false), "refresh the cards of the catalog browser");
        }
    });
    auto* bar = new TzPaginationBar(*barModel, m_results);
    bar->hide();
    return bar;
}

// Copies the model's page windows into the bars. The loading flag is the model's single one, so
// the three bars enter and leave that state together.
void CatalogBrowserView::refreshBars()
{
    if (!m_model) {
        return;
    }
    const std::pair<TzPaginationBar*, PageWindow> bars[] = {{m_seriesBar, m_model->paging().seriesPage()},
                                                            {m_setsBar, m_model->paging().setsPage()},
                                                            {m_cardsBar, m_model->paging().cardsPage()}};
    for (const auto& [bar, window] : bars) {
        bar->model().setWindow(window);
        bar->model().setLoading(m_model->isLoading());
    }
}

void CatalogBrowserView::rebuildResults()
{
    if (!m_model) {
        return;
    }
    // What is replaced may be running the click that changed the model: it goes once control returns.
    while (QLayoutItem* item = m_resultsLayout->takeAt(0)) {
        // The closing stretch is a layout item without a widget, so the pointer can be null.
        if (QWidget* widget = item->widget()) {
            // Taking an item out of the layout leaves its widget a visible child of the results.
            // Hiding it keeps the old section from lying under the new one until it is deleted.
            widget->hide();
            // The bars are used again after each rebuild and stay hidden if no section claims
            // them.
            if (widget != m_seriesBar && widget != m_setsBar && widget != m_cardsBar) {
                widget->deleteLater();
            }
        }
        // Deletes only the layout's wrapper; the widget has its own lifetime.
        delete item;
    }
    // A search takes precedence over the browse kind. Without one, a series scope lists sets
    // whatever kind is chosen, and the series list remains for the whole catalog.
    if (!searchText(*m_model).empty()) {
        addSearchSections();
    } else if (m_model->controls().browseKind() == CatalogBrowseKind::sets || !m_scope.isCatalog()) {
        addListSection("sets.all_sets", false, m_setsBar);
    } else {
        addListSection("catalog.series", true, m_seriesBar);
    }
    m_resultsLayout->addStretch(1);
    refreshOverlay();
}

void CatalogBrowserView::addListSection(const char* titleKey, bool series, TzPaginationBar* bar)
{
    // The local name hides the method of the same name, so the call inside needs this-> to reach
    // the member.
    const CatalogBrowserOpen open = [this](const CatalogBrowserDestination& destination) { this->open(destination); };
    m_resultsLayout->addWidget(
        padded(TzSectionHeader::localized(LocalizableResource(titleKey), std::nullopt), sectionPadding, 0, m_results));
    if (series) {
        m_resultsLayout->addWidget(new CatalogSeriesCollection(
            *m_model, m_model->paging().seriesPage().slice(m_model->snapshot().series), open, m_results));
    } else {
        m_resultsLayout->addWidget(
            new CatalogSetCollection(*m_model, m_model->paging().setsPage().slice(m_model->snapshot().sets), open,
                                     m_environment.panels, m_results));
    }
    m_resultsLayout->addWidget(bar);
    bar->setContentsMargins(0, 8, 0, 0);
    // rebuildResults hid the bar when it emptied the column, so it must be shown again here.
    bar->show();
}

// Adds a section for each kind of result that has hits. Cards come first, then sets and series;
// when the search names sets or series, the order is sets, series, cards.
void CatalogBrowserView::addSearchSections()
{
    const CatalogBrowserOpen open = [this](const CatalogBrowserDestination& destination) { this->open(destination); };
    const CatalogBrowserSnapshot& snapshot = m_model->snapshot();
    const auto header = [this](const char* key, const std::optional<std::string>& accessory = std::nullopt) {
        const std::optional<QString> shown =
            accessory ? std::optional<QString>(QString::fromStdString(*accessory)) : std::nullopt;
        m_resultsLayout->addWidget(padded(TzSectionHeader::withVerbatimAccessory(LocalizableResource(key), shown),
                                          sectionPadding, 0, m_results));
    };
    const auto addBar = [this](TzPaginationBar* bar) {
        m_resultsLayout->addWidget(bar);
        bar->setContentsMargins(0, 8, 0, 0);
        bar->show();
    };
    const auto addCards = [&] {
        // Leaving early skips header and bar as well, so an empty result takes no room.
        if (snapshot.cards.empty()) {
            return;
        }
        header("sets.result_cards", m_model->cardOrderNote());
        // Cards are passed on whole, unlike sets and series, because the snapshot holds just the
        // page that was read. Slicing them again would cut by the window twice.
        m_resultsLayout->addWidget(new CatalogCardResults(*m_model, snapshot.cards, open, m_results));
        addBar(m_cardsBar);
    };
    const bool cardsLast = m_model->searchNamesSetsOrSeries();
    if (!cardsLast) {
        addCards();
    }
    if (!snapshot.sets.empty()) {
        header("sets.result_sets");
        m_resultsLayout->addWidget(new CatalogSetCollection(*m_model, m_model->paging().setsPage().slice(snapshot.sets),
                                                            open, m_environment.panels, m_results));
        addBar(m_setsBar);
    }
    // Inside a series scope, series hits are left out even if the snapshot has some.
    if (!snapshot.series.empty() && m_scope.isCatalog()) {
        header("sets.result_series");
        m_resultsLayout->addWidget(new CatalogSeriesCollection(
            *m_model, m_model->paging().seriesPage().slice(snapshot.series), open, m_results));
        addBar(m_seriesBar);
    }
    if (cardsLast) {
        addCards();
    }
}

void CatalogBrowserView::refreshActionMessage()
{
    if (!m_actionMessage || !m_model) {
        return;
    }
    const auto& error = m_model->setActions().actionError();
    const auto& status = m_model->setActions().actionStatus();
    // An error wins over a status when both are present.
    const std::optional<std::string> text = error ? error : status;
    m_actionMessage->setVisible(text.has_value());
    m_actionMessage->setText(text ? QString::fromStdString(*text) : QString());
    if (error) {
        followBrandTextColor(m_actionMessage, &TessavaneColor::error);
    } else {
        // The same label serves both kinds of message, so the normal color must be set again after
        // an error.
        followBrandTextColor(m_actionMessage, &TessavaneColor::textSecondary);
    }
}

// Drops the former overlay and decides afresh whether one is needed. None appears while loading,
// before the first load or after a failed read, since an empty snapshot says nothing about the
// catalog then.
void CatalogBrowserView::refreshOverlay()
{
    if (m_overlay) {
        // Its clear button may be what changed the model.
        m_overlay->hide();
        m_overlay->deleteLater();
        // Deletion is deferred, so the pointer is cleared now; the code below then sees no overlay
        // unless it makes a new one.
        m_overlay = nullptr;
    }
    if (!m_model || m_model->isLoading() || !m_model->hasLoaded()) {
        return;
    }
    // A catalog that could not be read is not an empty catalog: the error banner tells the user instead.
    if (m_model->catalogReadFailed()) {
        return;
    }
    const CatalogBrowserSnapshot& snapshot = m_model->snapshot();
    // Tested first, so an empty catalog is reported as such even with filters set, where clearing
    // them would not help.
    if (m_model->catalogSets().empty() && m_model->catalogSeries().empty()) {
        m_overlay = new TzEmptyState("catalog.empty", localizedText("catalog.empty_detail"), "square.grid.2x2", this);
        m_overlay->setObjectName("catalogBrowser.emptyCatalog");
    } else if (snapshot.series.empty() && snapshot.sets.empty() && snapshot.cards.empty() &&
               m_model->controls().hasActiveConstraints() && !m_model->cardSearchFailed()) {
        // Reached only when constraints are active and the card search did not fail, so the clear
        // button has something to clear and a failure is not presented as a lack of hits.
        m_overlay = new QWidget(this);
        m_overlay->setObjectName("catalogBrowser.noResults");
        auto* stack = new QVBoxLayout(m_overlay);
        stack->setSpacing(12);
        stack->addWidget(new TzEmptyState(m_scope.isCatalog() ? "sets.no_results" : "sets.no_results_in_series",
                                          emptyDetail(), "magnifyingglass", m_overlay));
        auto* clear = new QPushButton(localizedText("sets.clear_filters"), m_overlay);
        clear->setObjectName("catalogBrowser.noResults.clearFilters");
        clear->setDefault(true);
        const QPointer<CatalogBrowserViewModel> model = m_model;
        connect(clear, &QPushButton::clicked, this, [model] {
            if (model) {
                model->clearFilters();
            }
        });
        stack->addWidget(clear, 0, Qt::AlignHCenter);
    }
    if (m_overlay) {
        placeOverlay();
        m_overlay->show();
        // The overlay belongs to no layout of the page: it is placed by hand and must be raised
        // above the scroll area.
        m_overlay->raise();
    }
}

void CatalogBrowserView::placeOverlay()
{
    if (!m_overlay) {
        return;
    }
    // Limits the size to the view and centers it. In a view of 800 by 600, a hint of 300 by 200
    // lands at (250, 200); a hint 900 wide is cut to 800 and starts at 0.
    const QSize size = m_overlay->sizeHint().boundedTo(this->size());
    m_overlay->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void CatalogBrowserView::refreshTitle()
{
    const QString title = navigationTitle();
    // Called after each catalog change, so the comparison keeps listeners from being told of a
    // title that stayed the same.
    if (title == m_title) {
        return;
    }
    m_title = title;
    setWindowTitle(title);
    emit navigationTitleChanged();
}

// Drops a series filter whose series has left the catalog. With the filter on "B" and the names
// going from A, B to A alone, the filter is cleared; otherwise the page would stay limited to a
// name the menu no longer offers.
void CatalogBrowserView::followSeriesNames()
{
    std::vector<std::string> names = m_model->availableSeriesNames();
    if (names == m_seriesNames) {
        return;
    }
    m_seriesNames = std::move(names);
    const std::string& filter = m_model->controls().filters().seriesName;
    if (filter.empty() || std::find(m_seriesNames.begin(), m_seriesNames.end(), filter) != m_seriesNames.end()) {
        return;
    }
    // Only the name is cleared in this copy, so a chosen year stays in force.
    auto cleared = m_model->controls().filters();
    cleared.seriesName.clear();
    m_model->controls().setFilters(std::move(cleared));
    m_model->applyControls();
}

// Turns a chosen item into a route for the surrounding navigation and does nothing when no handler
// is set. The series route type is a constant, while those for sets and cards come from the
// environment.
void CatalogBrowserView::open(const CatalogBrowserDestination& destination)
{
    if (!m_environment.navigation.open) {
        return;
    }
    NavigationRoute route;
    switch (destination.kind) {
    case CatalogBrowserDestination::Case::series:
        route = {std::string(seriesRouteType), destination.identifier};
        break;
    case CatalogBrowserDestination::Case::set:
        route = {m_environment.setRouteType, destination.identifier};
        break;
    case CatalogBrowserDestination::Case::card:
        route = {m_environment.cardRouteType, destination.identifier};
        break;
    }
    // An empty route type means the environment offers no page for this kind, so the click is
    // ignored.
    if (!route.type.empty()) {
        m_environment.navigation.open(route);
    }
}

} // namespace tessavane
