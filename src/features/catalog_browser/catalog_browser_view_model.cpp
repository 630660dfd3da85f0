/*
 * Loads the series, sets, offline artwork statuses and card results of one browser page on worker
 * threads and folds them into one snapshot. load() runs its reads one after another and ends in
 * refreshCards(), the same path a search takes; rebuildSnapshot() is where the loaded lists, the
 * controls and the cards meet and where the page windows get their totals. The model can be
 * deleted while a coroutine waits, so a QPointer to it is checked after a wait before a member is
 * touched. m_searchGeneration numbers the newest search, and work that carries an older number
 * drops its results.
 */
#include "features/catalog_browser/catalog_browser_view_model.h"

#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/text/localized_comparison.h"
#include "services/catalog_browser/catalog_browser_engine.h"
#include "services/catalog_browser/catalog_set_editing.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace tessavane {

// The arguments are moved into m_environment and m_scope first, and the parts are then built from
// those members, so both must stay declared before the parts in the class. The set actions get
// load() as a callback, which lets them reload the page without knowing this class.
CatalogBrowserViewModel::CatalogBrowserViewModel(Environment environment, CatalogBrowserScope scope,
                                                 std::optional<CatalogBrowseKind> initialBrowseKind,
                                                 PreferenceStore& defaults, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_scope(std::move(scope))
    , m_controls(new CatalogBrowserControls(m_scope, initialBrowseKind, defaults, this))
    , m_paging(new CatalogBrowserPaging(m_environment.repository, this))
    , m_setActions(new CatalogSetActions(
          m_environment.setEditing, [this] { return load(); }, this))
{
}

CatalogBrowserViewModel::~CatalogBrowserViewModel() = default;

std::vector<std::string> CatalogBrowserViewModel::availableSeriesNames() const
{
    std::vector<std::string> names;
    for (const auto& series : m_catalogSeries) {
        if (!series.name.empty()) {
            names.push_back(series.name);
        }
    }
    // The sort is stable, so names that compare equal without regard to case keep the order in
    // which the series were loaded.
    std::stable_sort(names.begin(), names.end(), [](const std::string& lhs, const std::string& rhs) {
        return Text::localizedCaseInsensitiveCompare(lhs, rhs) < 0;
    });
    return names;
}

std::vector<int> CatalogBrowserViewModel::availableYears() const
{
    return CatalogBrowserEngine::availableYears(m_catalogSets);
}

// Tests the current search text against the sets and series of the last snapshot. Series count
// only when the scope is the whole catalog: on a series page a text that matches just the series'
// own name does not bring the lists to the front.
bool CatalogBrowserViewModel::searchNamesSetsOrSeries() const
{
    const auto text = m_controls->trimmedSearchText();
    if (text.empty()) {
        return false;
    }
    const auto& sets = m_snapshot.sets;
    const auto& series = m_snapshot.series;
    return std::any_of(sets.begin(), sets.end(),
                       [&](const ExpansionSet& set) { return CatalogBrowserEngine::setTextMatches(set, text); }) ||
           (m_scope.isCatalog() && std::any_of(series.begin(), series.end(), [&](const Series& record) {
                return CatalogBrowserEngine::seriesTextMatches(record, text);
            }));
}

std::optional<std::string> CatalogBrowserViewModel::cardOrderNote() const
{
    if (m_controls->trimmedSearchText().empty() || m_snapshot.cards.empty()) {
        return std::nullopt;
    }
    return L10n::text("sets.result_cards_order");
}

// A failed read is reported and replaced by an empty or default value, and the next read still
// runs, so one failure costs one part of the page. The failures of this function's own reads are
// gathered in one flag, while those of the card search have their own.
QCoro::Task<void> CatalogBrowserViewModel::load()
{
    const QPointer<CatalogBrowserViewModel> self(this);
    // The shared pointer is copied into each worker call, so the repository outlives a read that
    // is still running when the model is deleted.
    const auto repository = m_environment.repository;
    setIsLoading(true);
    bool failed = false;
    // The old lists are kept for one comparison after the reads, so views get a single
    // catalogChanged for the whole reload, or none when it brought the same data.
    const auto previousSeries = m_catalogSeries;
    const auto previousSets = m_catalogSets;
    const auto previousScopedSeries = m_scopedSeries;

    auto settingsRead = runOnWorker([repository] { return repository->loadSettings(); });
    auto settings = co_await settingsRead;
    if (!self) {
        co_return;
    }
    if (settings.error) {
        failed = true;
        reportReadFailure(settings.error, "load_catalog_settings");
    }
    m_paging->applyPageSize(settings.value ? CatalogBrowserPaging::acceptedPageSize(settings.value->itemsPerPage)
                                           : PageWindow::defaultPageSize,
                            false);

    auto seriesRead = runOnWorker([repository] { return repository->allSeries(); });
    auto series = co_await seriesRead;
    if (!self) {
        co_return;
    }
    if (series.error) {
        failed = true;
        reportReadFailure(series.error, "load_catalog_series");
    }
    m_catalogSeries = series.value.value_or(std::vector<Series>{});

    if (const auto& scopeID = m_scope.seriesID()) {
        auto scopedRead = runOnWorker([repository, id = *scopeID] { return repository->series(id); });
        auto scoped = co_await scopedRead;
        if (!self) {
            co_return;
        }
        if (scoped.error) {
            failed = true;
            reportReadFailure(scoped.error, "load_catalog_series");
        }
        // Two cases end as no series here: the read failed, so there is no value, or it succeeded
        // and found no record with that id.
        m_scopedSeries = scoped.value.value_or(std::nullopt);

        auto setsRead = runOnWorker([repository, id = *scopeID] { return repository->sets(id); });
        auto sets = co_await setsRead;
        if (!self) {
            co_return;
        }
        if (sets.error) {
            failed = true;
            reportReadFailure(sets.error, "load_catalog_sets");
        }
        m_catalogSets = sets.value.value_or(std::vector<ExpansionSet>{});
        // allSeries() returned the whole catalog, so a series page cuts the list down to its own
        // record. The list ends empty when that id is not in it.
        std::erase_if(m_catalogSeries, [&](const Series& record) { return record.id != *scopeID; });
    } else {
        auto setsRead = runOnWorker([repository] { return repository->allSets(); });
        auto sets = co_await setsRead;
        if (!self) {
            co_return;
        }
        if (sets.error) {
            failed = true;
            reportReadFailure(sets.error, "load_catalog_sets");
        }
        m_catalogSets = sets.value.value_or(std::vector<ExpansionSet>{});
    }
    // This is sent before the snapshot is rebuilt: a listener sees the new lists through
    // catalogSeries() and catalogSets(), but still the old snapshot().
    if (m_catalogSeries != previousSeries || m_catalogSets != previousSets || m_scopedSeries != previousScopedSeries) {
        emit catalogChanged();
    }

    auto statusRead = runOnWorker([repository] { return repository->offlineArtworkStatusBySet(); });
    auto statuses = co_await statusRead;
    if (!self) {
        co_return;
    }
    if (statuses.error) {
        failed = true;
        reportReadFailure(statuses.error, "load_catalog_offline_status");
    }
    auto newStatuses = statuses.value.value_or(SetOfflineArtworkStatuses{});
    if (newStatuses != m_offlineStatuses) {
        m_offlineStatuses = std::move(newStatuses);
        emit offlineStatusesChanged();
    }
    // Set before the card refresh, so the flag covers settings, series, sets and offline statuses
    // but not the card search.
    setCatalogReadFailed(failed);

    co_await refreshCards(true);
    if (!self) {
        co_return;
    }
    rebuildSnapshot();
    // Set before loading ends, so a listener of isLoadingChanged already finds hasLoaded() true
    // and can tell an empty catalog from one not yet read.
    m_hasLoaded = true;
    setIsLoading(false);
}

void CatalogBrowserViewModel::beginSearch()
{
    // The number goes up before the new search starts, which makes a running one stale at its next
    // check. If search 4 is waiting for its count and this makes 5, search 4 returns without
    // applying that count.
    const auto generation = ++m_searchGeneration;
    detached(runSearch(generation), "search the catalog browser");
}

QCoro::Task<void> CatalogBrowserViewModel::runSearch(std::int64_t generation)
{
    const QPointer<CatalogBrowserViewModel> self(this);
    co_await refreshCards(true, generation);
    // refreshCards() also returns when its search went stale, so the generation is checked again
    // here before the snapshot is touched.
    if (self && m_searchGeneration == generation) {
        rebuildSnapshot();
    }
}

// Reads the stored page size, then the number of matches, then one page of them. Staleness is
// checked after the count and after the page, so a dropped search leaves the card results as they
// were.
QCoro::Task<void> CatalogBrowserViewModel::refreshCards(bool resetPage, std::optional<std::int64_t> generation)
{
    const QPointer<CatalogBrowserViewModel> self(this);
    const auto text = m_controls->trimmedSearchText();
    // Without a search text there is nothing to read: the total becomes 0, an earlier search
    // failure is cleared and the snapshot is rebuilt with no cards.
    if (text.empty()) {
        if (isStale(generation)) {
            co_return;
        }
        auto cards = m_paging->cardsPage();
        cards.updateTotalCount(0);
        m_paging->setCardsPage(cards);
        setCardSearchFailed(false);
        rebuildSnapshot(std::vector<CatalogCardSummary>{});
        co_return;
    }

    if (resetPage) {
        auto cards = m_paging->cardsPage();
        cards.pageIndex = 0;
        m_paging->setCardsPage(cards);
    }
    const auto repository = m_environment.repository;
    bool failed = false;

    // The mark is taken before the read starts, and the size that comes back is applied only while
    // the mark is still current. This keeps a slow read from overriding a later state of the page
    // size.
    const auto sizeReadMark = m_paging->markPageSizeRead();
    auto settingsRead = runOnWorker([repository] { return repository->loadSettings(); });
    auto settings = co_await settingsRead;
    if (!self) {
        co_return;
    }
    // A search that went stale during this read does not show an error banner for results nobody
    // will see.
    if (settings.error && !isStale(generation)) {
        failed = true;
        reportReadFailure(settings.error, "search_catalog_settings");
    }
    const auto size = settings.value ? CatalogBrowserPaging::acceptedPageSize(settings.value->itemsPerPage)
                                     : PageWindow::defaultPageSize;
    if (m_paging->isPageSizeReadCurrent(sizeReadMark) && size != m_paging->cardsPage().pageSize) {
        m_paging->applyPageSize(size, false);
    }

    SearchQuery query;
    query.text = text;
    query.seriesID = m_scope.seriesID();
    query.typeTokenExpandsResults = false;
    query.limit = static_cast<int>(m_paging->cardsPage().pageSize);

    auto countRead = runOnWorker([repository, query] { return repository->searchCatalogCardsCount(query); });
    auto count = co_await countRead;
    if (!self || isStale(generation)) {
        co_return;
    }
    if (count.error) {
        failed = true;
        reportReadFailure(count.error, "search_catalog_cards_count");
    }
    auto cards = m_paging->cardsPage();
    // A failed count gives a total of 0. The page read below still runs, with offset 0.
    cards.updateTotalCount(count.value.value_or(0));
    m_paging->setCardsPage(cards);

    // The window is read again because the page size or index may have changed while the count was
    // running.
    const auto& window = m_paging->cardsPage();
    query.limit = static_cast<int>(window.pageSize);
    // The offset is held at the total, so it cannot point past the last match. Page index 2 with
    // size 50 gives 100 for 120 matches, but 80 when there are just 80.
    query.offset = static_cast<int>(std::min(window.pageIndex * window.pageSize, window.totalCount));
    auto pageRead = runOnWorker([repository, query] { return repository->searchCatalogCards(query); });
    auto page = co_await pageRead;
    if (!self || isStale(generation)) {
        co_return;
    }
    if (page.error) {
        failed = true;
        reportReadFailure(page.error, "search_catalog_cards");
    }
    setCardSearchFailed(failed);
    rebuildSnapshot(page.value.value_or(std::vector<CatalogCardSummary>{}));
}

void CatalogBrowserViewModel::rebuildSnapshot(std::optional<std::vector<CatalogCardSummary>> cards)
{
    // Without new cards the current ones are copied, so a change that does not concern the card
    // search keeps them on screen.
    auto cardsToUse = cards ? std::move(*cards) : m_snapshot.cards;
    auto result = CatalogBrowserEngine::snapshot(m_catalogSeries, m_catalogSets, cardsToUse, m_controls->request());
    // The card search's own page and order are shown; the engine's matching only decides which sets and series a
    // page brings in.
    result.cards = m_controls->trimmedSearchText().empty() ? std::vector<CatalogCardSummary>{} : std::move(cardsToUse);
    // The set and series totals are taken from the result before it is moved into the snapshot.
    // The card window is passed on unchanged, since its total comes from the count query: 120
    // matches may stand behind the 50 cards held here.
    auto series = m_paging->seriesPage();
    series.updateTotalCount(static_cast<std::int64_t>(result.series.size()));
    auto sets = m_paging->setsPage();
    sets.updateTotalCount(static_cast<std::int64_t>(result.sets.size()));
    setSnapshot(std::move(result));
    m_paging->setPages(series, sets, m_paging->cardsPage());
}

void CatalogBrowserViewModel::applyControls()
{
    m_controls->persistPreferences();
    m_paging->returnListsToFirstPage();
    // Without a search the rebuild happens at once. With one, the cards are read again from their
    // first page, and the old snapshot stays until they arrive.
    if (m_controls->trimmedSearchText().empty()) {
        rebuildSnapshot();
    } else {
        detached(refreshCards(true), "refresh the cards of the catalog browser");
    }
}

void CatalogBrowserViewModel::selectSeriesSort(CatalogSeriesSort sort)
{
    m_controls->chooseSeriesSort(sort);
    applyControls();
}

void CatalogBrowserViewModel::selectSetSort(CatalogSetSort sort)
{
    m_controls->chooseSetSort(sort);
    applyControls();
}

void CatalogBrowserViewModel::clearFilters()
{
    m_controls->clearSearchAndFilters();
    // The number goes up after the text was emptied, so a running search is dropped and the new
    // one takes the branch of refreshCards() that reads nothing.
    const auto generation = ++m_searchGeneration;
    m_paging->returnAllToFirstPage();
    detached(runSearch(generation), "search the catalog browser");
}

bool CatalogBrowserViewModel::isStale(std::optional<std::int64_t> generation) const
{
    // Work without a generation, such as the card refresh of load() or of applyControls(), does
    // not count as stale.
    return generation && *generation != m_searchGeneration;
}

void CatalogBrowserViewModel::reportReadFailure(const std::exception_ptr& error, const char* operation)
{
    // The operation name goes to the log, while the banner shows a general title with the detail
    // drawn from the error.
    UserFacingFailure::log(error, operation);
    auto& feedback = m_environment.feedback ? *m_environment.feedback : UserActionFeedbackCenter::uninjected();
    feedback.presentError(L10n::text("catalog.load_failed"), UserFacingFailure::detail(error));
}

void CatalogBrowserViewModel::setSnapshot(CatalogBrowserSnapshot snapshot)
{
    assignProperty(this, m_snapshot, std::move(snapshot), &CatalogBrowserViewModel::snapshotChanged);
}

void CatalogBrowserViewModel::setIsLoading(bool value)
{
    assignProperty(this, m_isLoading, value, &CatalogBrowserViewModel::isLoadingChanged);
}

void CatalogBrowserViewModel::setCatalogReadFailed(bool value)
{
    assignProperty(this, m_catalogReadFailed, value, &CatalogBrowserViewModel::catalogReadFailedChanged);
}

void CatalogBrowserViewModel::setCardSearchFailed(bool value)
{
    assignProperty(this, m_cardSearchFailed, value, &CatalogBrowserViewModel::cardSearchFailedChanged);
}

} // namespace tessavane
