#include "features/catalog_browser/catalog_browser_view_model.h"

#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/text/localized_comparison.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/catalog_browser_preferences.h"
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
namespace {

constexpr std::string_view viewStyleKey = "sets.viewStyle";
constexpr std::string_view browseKindKey = "sets.browseKind";

// The sizes the browser pages by; anything else pages by 25.
std::int64_t acceptedPageSize(std::int64_t size)
{
    const auto& options = PageWindow::pageSizeOptions;
    return std::find(options.begin(), options.end(), size) != options.end() ? size : PageWindow::defaultPageSize;
}

} // namespace

CatalogBrowserViewModel::CatalogBrowserViewModel(Environment environment, CatalogBrowserScope scope,
                                                 std::optional<CatalogBrowseKind> initialBrowseKind,
                                                 PreferenceStore& defaults, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_scope(std::move(scope))
    , m_defaults(defaults)
{
    m_viewStyle = CatalogBrowserPreferences::viewStyle(m_defaults);
    const auto sorts = CatalogBrowserPreferences::sortState(m_defaults);
    m_seriesSort = sorts.seriesSort;
    m_seriesAscending = sorts.seriesAscending;
    m_setSort = sorts.setSort;
    m_setAscending = sorts.setAscending;
    if (!m_scope.isCatalog()) {
        m_browseKind = CatalogBrowseKind::sets;
    } else if (initialBrowseKind) {
        m_browseKind = *initialBrowseKind;
    } else {
        m_browseKind = CatalogBrowserPreferences::browseKind(m_defaults);
    }
}

CatalogBrowserViewModel::~CatalogBrowserViewModel() = default;

bool CatalogBrowserViewModel::setEditingAvailable() const
{
    return m_environment.setEditing && m_environment.setEditing->isAvailable();
}

void CatalogBrowserViewModel::setAppliedSearchQuery(std::string query)
{
    assignProperty(this, m_appliedSearchQuery, std::move(query), &CatalogBrowserViewModel::appliedSearchQueryChanged);
}

void CatalogBrowserViewModel::setBrowseKind(CatalogBrowseKind kind)
{
    assignProperty(this, m_browseKind, kind, &CatalogBrowserViewModel::browseKindChanged);
}

void CatalogBrowserViewModel::setViewStyle(CollectionViewStyle style)
{
    assignProperty(this, m_viewStyle, style, &CatalogBrowserViewModel::viewStyleChanged);
}

void CatalogBrowserViewModel::setFilters(CatalogBrowserFilters filters)
{
    assignProperty(this, m_filters, std::move(filters), &CatalogBrowserViewModel::filtersChanged);
}

void CatalogBrowserViewModel::setSeriesSort(CatalogSeriesSort sort)
{
    assignProperty(this, m_seriesSort, sort, &CatalogBrowserViewModel::sortChanged);
}

void CatalogBrowserViewModel::setSeriesAscending(bool ascending)
{
    assignProperty(this, m_seriesAscending, ascending, &CatalogBrowserViewModel::sortChanged);
}

void CatalogBrowserViewModel::setSetSort(CatalogSetSort sort)
{
    assignProperty(this, m_setSort, sort, &CatalogBrowserViewModel::sortChanged);
}

void CatalogBrowserViewModel::setSetAscending(bool ascending)
{
    assignProperty(this, m_setAscending, ascending, &CatalogBrowserViewModel::sortChanged);
}

void CatalogBrowserViewModel::setSeriesPage(PageWindow window)
{
    setPages(window, m_setsPage, m_cardsPage);
}

void CatalogBrowserViewModel::setSetsPage(PageWindow window)
{
    setPages(m_seriesPage, window, m_cardsPage);
}

void CatalogBrowserViewModel::setCardsPage(PageWindow window)
{
    setPages(m_seriesPage, m_setsPage, window);
}

CatalogBrowserRequest CatalogBrowserViewModel::request() const
{
    CatalogBrowserRequest request;
    request.text = m_appliedSearchQuery;
    request.scopeSeriesID = m_scope.seriesID();
    request.filters = m_filters;
    request.seriesSort = m_seriesSort;
    request.seriesAscending = m_seriesAscending;
    request.setSort = m_setSort;
    request.setAscending = m_setAscending;
    return request;
}

std::vector<std::string> CatalogBrowserViewModel::availableSeriesNames() const
{
    std::vector<std::string> names;
    for (const auto& series : m_catalogSeries) {
        if (!series.name.empty()) {
            names.push_back(series.name);
        }
    }
    std::stable_sort(names.begin(), names.end(), [](const std::string& lhs, const std::string& rhs) {
        return Text::localizedCaseInsensitiveCompare(lhs, rhs) < 0;
    });
    return names;
}

std::vector<int> CatalogBrowserViewModel::availableYears() const
{
    return CatalogBrowserEngine::availableYears(m_catalogSets);
}

bool CatalogBrowserViewModel::hasActiveConstraints() const
{
    return !trimmedSearchText().empty() || !m_filters.seriesName.empty() || m_filters.year.has_value();
}

bool CatalogBrowserViewModel::usesSeriesSort() const
{
    return m_browseKind == CatalogBrowseKind::series && m_scope.isCatalog() && trimmedSearchText().empty();
}

std::string CatalogBrowserViewModel::activeSortControlTitle() const
{
    const CatalogBrowserSortState state{m_seriesSort, m_seriesAscending, m_setSort, m_setAscending};
    return state.controlTitle(usesSeriesSort());
}

bool CatalogBrowserViewModel::searchNamesSetsOrSeries() const
{
    const auto text = trimmedSearchText();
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
    if (trimmedSearchText().empty() || m_snapshot.cards.empty()) {
        return std::nullopt;
    }
    return L10n::text("sets.result_cards_order");
}

QCoro::Task<void> CatalogBrowserViewModel::load()
{
    const QPointer<CatalogBrowserViewModel> self(this);
    const auto repository = m_environment.repository;
    setIsLoading(true);
    bool failed = false;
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
    applyPageSize(settings.value ? acceptedPageSize(settings.value->itemsPerPage) : PageWindow::defaultPageSize, false);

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
    setCatalogReadFailed(failed);

    co_await refreshCards(true);
    if (!self) {
        co_return;
    }
    rebuildSnapshot();
    m_hasLoaded = true;
    setIsLoading(false);
}

void CatalogBrowserViewModel::beginSearch()
{
    const auto generation = ++m_searchGeneration;
    detached(runSearch(generation), "search the catalog browser");
}

QCoro::Task<void> CatalogBrowserViewModel::runSearch(std::int64_t generation)
{
    const QPointer<CatalogBrowserViewModel> self(this);
    co_await refreshCards(true, generation);
    if (self && m_searchGeneration == generation) {
        rebuildSnapshot();
    }
}

QCoro::Task<void> CatalogBrowserViewModel::refreshCards(bool resetPage, std::optional<std::int64_t> generation)
{
    const QPointer<CatalogBrowserViewModel> self(this);
    const auto text = trimmedSearchText();
    if (text.empty()) {
        if (isStale(generation)) {
            co_return;
        }
        auto cards = m_cardsPage;
        cards.updateTotalCount(0);
        setCardsPage(cards);
        setCardSearchFailed(false);
        rebuildSnapshot(std::vector<CatalogCardSummary>{});
        co_return;
    }

    if (resetPage) {
        auto cards = m_cardsPage;
        cards.pageIndex = 0;
        setCardsPage(cards);
    }
    const auto repository = m_environment.repository;
    bool failed = false;

    const bool sizeWritePending = m_pageSizeWritesInFlight > 0;
    const auto choicesBeforeRead = m_pageSizeChoices;
    auto settingsRead = runOnWorker([repository] { return repository->loadSettings(); });
    auto settings = co_await settingsRead;
    if (!self) {
        co_return;
    }
    if (settings.error && !isStale(generation)) {
        failed = true;
        reportReadFailure(settings.error, "search_catalog_settings");
    }
    const auto size = settings.value ? acceptedPageSize(settings.value->itemsPerPage) : PageWindow::defaultPageSize;
    const bool sizeReadIsCurrent = !sizeWritePending && choicesBeforeRead == m_pageSizeChoices;
    if (sizeReadIsCurrent && size != m_cardsPage.pageSize) {
        applyPageSize(size, false);
    }

    SearchQuery query;
    query.text = text;
    query.seriesID = m_scope.seriesID();
    query.typeTokenExpandsResults = false;
    query.limit = static_cast<int>(m_cardsPage.pageSize);

    auto countRead = runOnWorker([repository, query] { return repository->searchCatalogCardsCount(query); });
    auto count = co_await countRead;
    if (!self || isStale(generation)) {
        co_return;
    }
    if (count.error) {
        failed = true;
        reportReadFailure(count.error, "search_catalog_cards_count");
    }
    auto cards = m_cardsPage;
    cards.updateTotalCount(count.value.value_or(0));
    setCardsPage(cards);

    query.limit = static_cast<int>(m_cardsPage.pageSize);
    query.offset = static_cast<int>(std::min(m_cardsPage.pageIndex * m_cardsPage.pageSize, m_cardsPage.totalCount));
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
    auto cardsToUse = cards ? std::move(*cards) : m_snapshot.cards;
    auto result = CatalogBrowserEngine::snapshot(m_catalogSeries, m_catalogSets, cardsToUse, request());
    // The card search's own page and order are shown; the engine's matching only decides which sets and series a
    // page brings in.
    result.cards = trimmedSearchText().empty() ? std::vector<CatalogCardSummary>{} : std::move(cardsToUse);
    auto series = m_seriesPage;
    series.updateTotalCount(static_cast<std::int64_t>(result.series.size()));
    auto sets = m_setsPage;
    sets.updateTotalCount(static_cast<std::int64_t>(result.sets.size()));
    setSnapshot(std::move(result));
    setPages(series, sets, m_cardsPage);
}

void CatalogBrowserViewModel::applyControls()
{
    persistPreferences();
    auto series = m_seriesPage;
    series.pageIndex = 0;
    auto sets = m_setsPage;
    sets.pageIndex = 0;
    setPages(series, sets, m_cardsPage);
    if (trimmedSearchText().empty()) {
        rebuildSnapshot();
    } else {
        detached(refreshCards(true), "refresh the cards of the catalog browser");
    }
}

void CatalogBrowserViewModel::selectSeriesSort(CatalogSeriesSort sort)
{
    if (sort == m_seriesSort) {
        setSeriesAscending(!m_seriesAscending);
    } else {
        setSeriesSort(sort);
        setSeriesAscending(sort != CatalogSeriesSort::yearPublished);
    }
    applyControls();
}

void CatalogBrowserViewModel::selectSetSort(CatalogSetSort sort)
{
    if (sort == m_setSort) {
        setSetAscending(!m_setAscending);
    } else {
        setSetSort(sort);
        setSetAscending(sort != CatalogSetSort::yearPublished);
    }
    applyControls();
}

void CatalogBrowserViewModel::clearFilters()
{
    setAppliedSearchQuery({});
    ++m_searchFieldRevision;
    emit searchFieldRevisionChanged();
    setFilters({});
    const auto generation = ++m_searchGeneration;
    auto series = m_seriesPage;
    auto sets = m_setsPage;
    auto cards = m_cardsPage;
    series.pageIndex = sets.pageIndex = cards.pageIndex = 0;
    setPages(series, sets, cards);
    detached(runSearch(generation), "search the catalog browser");
}

void CatalogBrowserViewModel::applyPageSize(std::int64_t size, bool persist)
{
    auto series = m_seriesPage;
    auto sets = m_setsPage;
    auto cards = m_cardsPage;
    series.setPageSize(size);
    sets.setPageSize(size);
    cards.setPageSize(size);
    setPages(series, sets, cards);
    if (persist) {
        detached(persistPageSize(size), "store the page size of the catalog browser");
    }
}

QCoro::Task<void> CatalogBrowserViewModel::persistPageSize(std::int64_t size)
{
    const QPointer<CatalogBrowserViewModel> self(this);
    ++m_pageSizeChoices;
    ++m_pageSizeWritesInFlight;
    auto write = runOnWorker([repository = m_environment.repository, size] { repository->persistPageSize(size); });
    co_await write;
    if (self) {
        --m_pageSizeWritesInFlight;
    }
}

void CatalogBrowserViewModel::persistPreferences()
{
    m_defaults.setText(viewStyleKey, std::string(toString(m_viewStyle)));
    if (m_scope.isCatalog()) {
        m_defaults.setText(browseKindKey, std::string(toString(m_browseKind)));
    }
    CatalogBrowserPreferences::saveSeriesSort(m_seriesSort, m_seriesAscending, m_defaults);
    CatalogBrowserPreferences::saveSetSort(m_setSort, m_setAscending, m_defaults);
}

void CatalogBrowserViewModel::presentEditor(const ExpansionSet& set)
{
    assignProperty(this, m_editingSetID, set.id, &CatalogBrowserViewModel::editingSetIDChanged);
}

void CatalogBrowserViewModel::dismissEditor()
{
    if (m_editingSetID) {
        m_editingSetID.reset();
        emit editingSetIDChanged();
    }
}

QCoro::Task<void> CatalogBrowserViewModel::resync(ExpansionSet set)
{
    if (m_resyncingSetIDs.contains(set.id)) {
        co_return;
    }
    const QPointer<CatalogBrowserViewModel> self(this);
    m_resyncingSetIDs.insert(set.id);
    emit resyncingSetIDsChanged();
    setActionTexts(std::nullopt, L10n::text(set.hasLocalOverrides ? "sets.local_edits_preserved" : "sets.resyncing"));

    auto editing = m_environment.setEditing;
    auto work = runOnWorker([editing, id = set.id] {
        if (!editing) {
            throw std::logic_error("set editing is not available");
        }
        editing->refreshInstalledSet(id);
    });
    auto result = co_await work;
    if (!self) {
        co_return;
    }
    if (!result.error) {
        co_await load();
        if (!self) {
            co_return;
        }
        setActionTexts(m_actionError, L10n::text("sets.synced_just_now"));
    } else {
        UserFacingFailure::log(result.error, "resync_set");
        setActionTexts(L10n::text("feedback.catalog_update_failed"), std::nullopt);
    }
    m_resyncingSetIDs.erase(set.id);
    emit resyncingSetIDsChanged();
}

QCoro::Task<void> CatalogBrowserViewModel::removeLocalImage(ExpansionSet set)
{
    const QPointer<CatalogBrowserViewModel> self(this);
    auto editing = m_environment.setEditing;
    auto work = runOnWorker([editing, id = set.id] {
        if (!editing) {
            throw std::logic_error("set editing is not available");
        }
        editing->removeLocalLogo(id);
    });
    auto result = co_await work;
    if (!self) {
        co_return;
    }
    if (!result.error) {
        co_await load();
        if (self) {
            setActionTexts(std::nullopt, m_actionStatus);
        }
    } else {
        UserFacingFailure::log(result.error, "remove_set_logo");
        setActionTexts(L10n::text("feedback.unable_to_save_set"), m_actionStatus);
    }
}

QCoro::Task<void> CatalogBrowserViewModel::importLogo(ExpansionSet set, std::vector<std::uint8_t> data,
                                                      std::string fileExtension)
{
    const QPointer<CatalogBrowserViewModel> self(this);
    auto editing = m_environment.setEditing;
    auto work = runOnWorker(
        [editing, id = set.id, data = std::move(data), extension = std::move(fileExtension)]() -> std::string {
            if (!editing) {
                throw std::logic_error("set editing is not available");
            }
            return editing->importLogo(id, data, extension);
        });
    auto result = co_await work;
    if (!self) {
        co_return;
    }
    if (!result.error) {
        co_await load();
        if (self) {
            setActionTexts(std::nullopt, m_actionStatus);
        }
    } else {
        UserFacingFailure::log(result.error, "import_set_logo");
        setActionTexts(L10n::text("feedback.unable_to_save_set"), m_actionStatus);
    }
}

bool CatalogBrowserViewModel::isStale(std::optional<std::int64_t> generation) const
{
    return generation && *generation != m_searchGeneration;
}

std::string CatalogBrowserViewModel::trimmedSearchText() const
{
    return Text::trimmed(m_appliedSearchQuery);
}

void CatalogBrowserViewModel::reportReadFailure(const std::exception_ptr& error, const char* operation)
{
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

void CatalogBrowserViewModel::setActionTexts(std::optional<std::string> error, std::optional<std::string> status)
{
    if (m_actionError != error || m_actionStatus != status) {
        m_actionError = std::move(error);
        m_actionStatus = std::move(status);
        emit actionTextChanged();
    }
}

void CatalogBrowserViewModel::setPages(PageWindow series, PageWindow sets, PageWindow cards)
{
    if (m_seriesPage != series || m_setsPage != sets || m_cardsPage != cards) {
        m_seriesPage = series;
        m_setsPage = sets;
        m_cardsPage = cards;
        emit pagesChanged();
    }
}

} // namespace tessavane
