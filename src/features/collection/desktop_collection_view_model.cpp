#include "features/collection/desktop_collection_view_model.h"

#include "data/repositories/desktop_collection_repository.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/collection_page_workspace.h"
#include "features/collection/desktop_batch_edit_runner.h"
#include "features/collection/desktop_collection_repository_work.h"
#include "features/collection/desktop_selection_exporting.h"
#include "features/collection/undo_registrar.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/preferences/preference_store.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/components/explicit_search_draft_sync.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/platform/tessavane_file_panels.h"
#include "ui/properties/assign_property.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace tessavane {
namespace {

using DesktopCollectionRepositoryWork::onWorker;
using DesktopCollectionRepositoryWork::reloadIfAlive;

constexpr std::string_view loadOperation = "desktop_collection_load";

QString trimmed(const QString& text)
{
    return text.trimmed();
}

std::vector<CollectionTypeCount> emptyTypeCounts()
{
    std::vector<CollectionTypeCount> counts;
    for (const auto type : allPokemonTypeClassifications()) {
        counts.push_back(CollectionTypeCount{.type = type});
    }
    return counts;
}

} // namespace

DesktopCollectionViewModel::DesktopCollectionViewModel(CollectionPageWorkspace& workspace,
                                                       std::shared_ptr<DesktopCollectionRepository> repository,
                                                       PreferenceStore& preferences, QObject* parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_repository(std::move(repository))
    , m_preferences(preferences)
    , m_selectionStorage(new DesktopCollectionSelectionStorage(this))
    , m_batch(nullptr)
    , m_typeCounts(emptyTypeCounts())
{
    const QPointer<DesktopCollectionViewModel> guarded(this);
    m_batch = new DesktopBatchEditRunner(
        &m_workspace.actionFeedback(), [guarded] { return reloadIfAlive(guarded); }, this);
    connect(m_batch, &DesktopBatchEditRunner::batchProgressChanged, this,
            &DesktopCollectionViewModel::batchProgressChanged);
    connect(this, &DesktopCollectionViewModel::selectionGenerationChanged, this, [this] {
        if (m_publishesCommandSession) {
            m_workspace.setCollectionSession(commandSession());
        }
    });

    m_layout = DesktopPreferences::layout(m_preferences);
    m_gridSize = DesktopPreferences::gridSize(m_preferences);
    m_columns = DesktopPreferences::tableColumns(m_preferences);
    m_inspectorVisible = DesktopPreferences::inspectorVisible(m_preferences);

    auto& session = m_workspace.collectionBrowse();
    CollectionQuery initial = session.query();
    initial.sort = DesktopPreferences::sort(m_preferences);
    initial.ascending = DesktopPreferences::sortAscending(m_preferences);
    initial.text = session.searchText().toStdString();
    setQuery(initial);
    session.setQuery(initial);
    adoptSessionSearchText();

    const QPointer<DesktopCollectionViewModel> self(this);
    m_selectionStorage->orderedIDs = [self] { return self ? self->orderedIDs() : std::vector<CollectionItemID>{}; };
    m_selectionStorage->onBindingChangeCommitted = [self] {
        if (!self) {
            return;
        }
        self->advanceSelectionGeneration();
        self->revealQuickLookIfSingle();
    };
}

DesktopCollectionViewModel::~DesktopCollectionViewModel() = default;

void DesktopCollectionViewModel::setQuery(const CollectionQuery& query)
{
    const bool changed = !(m_query == query);
    m_query = query;
    m_workspace.collectionBrowse().setQuery(m_query);
    if (changed) {
        Q_EMIT queryChanged();
    }
}

void DesktopCollectionViewModel::setPage(const PageWindow& page)
{
    assignProperty(this, m_page, page, &DesktopCollectionViewModel::pageChanged);
}

void DesktopCollectionViewModel::setLayout(DesktopCollectionLayout layout)
{
    assignProperty(this, m_layout, layout, &DesktopCollectionViewModel::layoutChanged);
}

void DesktopCollectionViewModel::setGridSize(DesktopGridSize size)
{
    assignProperty(this, m_gridSize, size, &DesktopCollectionViewModel::gridSizeChanged);
}

void DesktopCollectionViewModel::setColumn(DesktopTableColumn column, bool visible)
{
    DesktopTableColumns columns = m_columns;
    if (visible) {
        columns.insert(column);
    } else if (columns.size() > 1) {
        columns.erase(column);
    }
    assignProperty(this, m_columns, std::move(columns), &DesktopCollectionViewModel::columnsChanged);
    persistPreferences();
}

void DesktopCollectionViewModel::resetColumns()
{
    assignProperty(this, m_columns, DesktopTableColumnSet::defaultVisible(),
                   &DesktopCollectionViewModel::columnsChanged);
    persistPreferences();
}

void DesktopCollectionViewModel::setInspectorVisible(bool visible)
{
    assignProperty(this, m_inspectorVisible, visible, &DesktopCollectionViewModel::inspectorVisibleChanged);
}

void DesktopCollectionViewModel::setShowFilters(bool show)
{
    assignProperty(this, m_showFilters, show, &DesktopCollectionViewModel::showFiltersChanged);
}

void DesktopCollectionViewModel::setShowTypes(bool show)
{
    assignProperty(this, m_showTypes, show, &DesktopCollectionViewModel::showTypesChanged);
}

void DesktopCollectionViewModel::setShowMove(bool show)
{
    assignProperty(this, m_showMove, show, &DesktopCollectionViewModel::showMoveChanged);
}

void DesktopCollectionViewModel::setMoveDestination(std::optional<LocationID> destination)
{
    assignProperty(this, m_moveDestination, std::move(destination),
                   &DesktopCollectionViewModel::moveDestinationChanged);
}

void DesktopCollectionViewModel::setConfirmRemove(bool confirm)
{
    assignProperty(this, m_confirmRemove, confirm, &DesktopCollectionViewModel::confirmRemoveChanged);
}

void DesktopCollectionViewModel::setShowAdd(std::optional<CatalogCardDetail> card)
{
    assignProperty(this, m_showAdd, std::move(card), &DesktopCollectionViewModel::showAddChanged);
}

void DesktopCollectionViewModel::setShowEdit(std::optional<CollectionItemID> item)
{
    assignProperty(this, m_showEdit, std::move(item), &DesktopCollectionViewModel::showEditChanged);
}

void DesktopCollectionViewModel::setPendingBulkTrade(std::optional<DesktopPendingBulkTrade> pending)
{
    assignProperty(this, m_pendingBulkTrade, std::move(pending), &DesktopCollectionViewModel::pendingBulkTradeChanged);
}

void DesktopCollectionViewModel::setIsLoading(bool loading)
{
    assignProperty(this, m_isLoading, loading, &DesktopCollectionViewModel::isLoadingChanged);
}

void DesktopCollectionViewModel::setLoadFailed(bool failed)
{
    assignProperty(this, m_loadFailed, failed, &DesktopCollectionViewModel::loadFailedChanged);
}

std::vector<CollectionItemRecord> DesktopCollectionViewModel::selectedRecords() const
{
    std::vector<CollectionItemRecord> result;
    const auto& ids = m_selectionStorage->selection.ids;
    std::copy_if(m_records.begin(), m_records.end(), std::back_inserter(result),
                 [&](const CollectionItemRecord& record) { return ids.contains(record.id()); });
    return result;
}

std::optional<CollectionItemRecord> DesktopCollectionViewModel::selected() const
{
    const auto& ids = m_selectionStorage->selection.ids;
    if (ids.size() != 1) {
        return std::nullopt;
    }
    const auto found = std::find_if(m_records.begin(), m_records.end(),
                                    [&](const CollectionItemRecord& record) { return record.id() == *ids.begin(); });
    if (found == m_records.end()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<CollectionBrowseEmptyKind> DesktopCollectionViewModel::browseEmptyKind() const
{
    if (m_loadFailed) {
        return std::nullopt;
    }
    return m_query.browseEmptyKind(!m_records.empty(), m_isLoading,
                                   m_workspace.collectionBrowse().searchText().toStdString());
}

std::vector<CollectionItemID> DesktopCollectionViewModel::orderedIDs() const
{
    std::vector<CollectionItemID> ids;
    ids.reserve(m_records.size());
    for (const auto& record : m_records) {
        ids.push_back(record.id());
    }
    return ids;
}

void DesktopCollectionViewModel::replaceRecords(std::vector<CollectionItemRecord> records)
{
    std::vector<DesktopCollectionRow> rows;
    rows.reserve(records.size());
    for (const auto& record : records) {
        rows.push_back(DesktopCollectionRow{DesktopCollectionRowID{record.id()}, record});
    }
    m_rows = std::move(rows);
    assignProperty(this, m_records, std::move(records), &DesktopCollectionViewModel::recordsChanged);
}

void DesktopCollectionViewModel::adoptSessionSearchText()
{
    auto& search = m_collectionSearch.mobile;
    const QString text = trimmed(m_workspace.collectionBrowse().searchText());
    if (ExplicitSearchDraftSync::shouldAdopt(text, search.applied, search.draft)) {
        search.draft = text;
    }
    search.applied = text;
    Q_EMIT collectionSearchChanged();
}

void DesktopCollectionViewModel::persistPreferences()
{
    DesktopPreferences::setLayout(m_layout, m_preferences);
    DesktopPreferences::setGridSize(m_gridSize, m_preferences);
    DesktopPreferences::saveTableColumns(m_columns, m_preferences);
    m_preferences.setBool(DesktopPreferences::inspectorVisibleKey, m_inspectorVisible);
    m_preferences.setText(DesktopPreferences::collectionSortKey, std::string(toString(m_query.sort)));
    m_preferences.setBool(DesktopPreferences::sortAscendingKey, m_query.ascending);
}

std::uint64_t DesktopCollectionViewModel::advanceSearchGate()
{
    const auto next = static_cast<std::uint64_t>(m_searchGate.generation) + 1;
    m_searchGate.generation = static_cast<std::int64_t>(next);
    return next;
}

void DesktopCollectionViewModel::advanceSelectionGeneration()
{
    ++m_selectionGeneration;
    Q_EMIT selectionGenerationChanged();
}

QCoro::Task<void> DesktopCollectionViewModel::loadTaxonomy()
{
    const QPointer<DesktopCollectionViewModel> self(this);
    auto setsRead =
        onWorker(m_repository, [](DesktopCollectionRepository& repository) { return repository.allSets(); });
    auto sets = co_await setsRead;
    if (!self) {
        co_return;
    }
    assignProperty(this, m_sets, sets.value.value_or(std::vector<ExpansionSet>{}),
                   &DesktopCollectionViewModel::setsChanged);

    auto conditionsRead =
        onWorker(m_repository, [](DesktopCollectionRepository& repository) { return repository.conditions(); });
    auto conditions = co_await conditionsRead;
    if (!self) {
        co_return;
    }
    assignProperty(this, m_conditions, conditions.value.value_or(std::vector<Condition>{}),
                   &DesktopCollectionViewModel::conditionsChanged);

    auto locationsRead =
        onWorker(m_repository, [](DesktopCollectionRepository& repository) { return repository.locations(); });
    auto locations = co_await locationsRead;
    if (!self) {
        co_return;
    }
    assignProperty(this, m_locations, locations.value.value_or(std::vector<CollectionLocation>{}),
                   &DesktopCollectionViewModel::locationsChanged);

    auto fullReload = reload(true, false);
    co_await std::move(fullReload);
}

QCoro::Task<void> DesktopCollectionViewModel::reload(bool resetPage, bool preservesAuxiliaryState)
{
    if (!m_acceptsResults) {
        co_return;
    }
    const QPointer<DesktopCollectionViewModel> self(this);
    const bool full = !preservesAuxiliaryState;

    adoptSessionSearchText();
    const QString applied = m_collectionSearch.mobile.applied;
    if (QString::fromStdString(m_query.text) != applied) {
        CollectionQuery query = m_query;
        query.text = applied.toStdString();
        setQuery(query);
    }
    if (m_workspace.collectionBrowse().searchText() != applied) {
        m_workspace.collectionBrowse().setSearchText(applied);
    }

    const bool keepRows = preservesAuxiliaryState && !m_records.empty();
    if (!keepRows) {
        setIsLoading(true);
    }

    if (full) {
        auto settingsRead =
            onWorker(m_repository, [](DesktopCollectionRepository& repository) { return repository.settings(); });
        const auto settings = co_await settingsRead;
        if (!self || !m_acceptsResults) {
            co_return;
        }
        const std::int64_t stored = settings.value ? settings.value->itemsPerPage : PageWindow::defaultPageSize;
        if (settings.value && settings.value->preferredCurrency != m_preferredCurrency) {
            m_preferredCurrency = settings.value->preferredCurrency;
            Q_EMIT preferredCurrencyChanged();
        }
        const bool offered =
            std::ranges::find(PageWindow::pageSizeOptions, stored) != PageWindow::pageSizeOptions.end();
        const std::int64_t size = offered ? stored : PageWindow::defaultPageSize;
        if (size != m_page.pageSize) {
            m_page.setPageSize(size);
            Q_EMIT pageChanged();
        }
    }
    if (resetPage) {
        m_page.pageIndex = 0;
        Q_EMIT pageChanged();
    }

    const QString remembered = m_collectionSearch.mobile.applied;
    auto rowLoad = loadRows(std::nullopt);
    std::optional<RowLoad> loaded = co_await std::move(rowLoad);
    if (!self || !m_acceptsResults) {
        co_return;
    }
    if (m_collectionSearch.mobile.applied != remembered || !loaded) {
        if (!keepRows) {
            setIsLoading(false);
        }
        co_return;
    }

    replaceRecords(std::move(loaded->records));
    setLoadFailed(loaded->failure != nullptr);
    if (loaded->failure) {
        reportLoadFailure(loaded->failure);
    }

    if (full) {
        auto countsRead =
            onWorker(m_repository, [](DesktopCollectionRepository& repository) { return repository.typeCounts(); });
        auto counts = co_await countsRead;
        if (!self || !m_acceptsResults) {
            co_return;
        }
        if (counts.value) {
            assignProperty(this, m_typeCounts, std::move(*counts.value),
                           &DesktopCollectionViewModel::typeCountsChanged);
        }
    }

    reconcileSelection(m_records, full && !m_didLoad);
    advanceSelectionGeneration();
    if (full) {
        persistPreferences();
    }
    setIsLoading(false);
}

void DesktopCollectionViewModel::reconcileSelection(const std::vector<CollectionItemRecord>& loaded, bool firstLoad)
{
    auto& selection = m_selectionStorage->selection;
    if (firstLoad) {
        m_didLoad = true;
        if (selection.ids.empty() && !loaded.empty()) {
            selection.ids = {loaded.front().id()};
            selection.anchor = loaded.front().id();
        }
        return;
    }
    CollectionItemIDSet visible;
    for (const auto& record : loaded) {
        if (selection.ids.contains(record.id())) {
            visible.insert(record.id());
        }
    }
    selection.ids = std::move(visible);
    if (selection.anchor && !selection.ids.contains(*selection.anchor)) {
        selection.anchor =
            selection.ids.empty() ? std::nullopt : std::optional<CollectionItemID>(*selection.ids.begin());
    }
}

void DesktopCollectionViewModel::reportLoadFailure(const std::exception_ptr& failure)
{
    UserFacingFailure::log(failure, loadOperation);
    m_workspace.actionFeedback().presentError(LocalizableResource{"feedback.unable_to_load_collection"},
                                              LocalizableResource{"feedback.check_and_try_again"});
}

QCoro::Task<std::optional<DesktopCollectionViewModel::RowLoad>>
DesktopCollectionViewModel::loadRows(std::optional<QString> matchingSearch)
{
    const QPointer<DesktopCollectionViewModel> self(this);
    const std::uint64_t ticket = advanceSearchGate();
    const auto isCurrent = [&] { return self && static_cast<std::uint64_t>(m_searchGate.generation) == ticket; };
    const auto buildQuery = [&] { return matchingSearch ? searchQuery(*matchingSearch) : repositoryQuery(); };

    RowLoad result;
    const CollectionQuery countQuery = buildQuery();
    auto countRead = onWorker(m_repository, [countQuery](DesktopCollectionRepository& repository) {
        return repository.browseCount(countQuery);
    });
    const auto count = co_await countRead;
    if (!isCurrent()) {
        co_return std::nullopt;
    }
    m_page.updateTotalCount(count.value.value_or(0));
    Q_EMIT pageChanged();
    result.failure = count.error;

    const CollectionQuery rowsQuery = buildQuery();
    auto rowsRead = onWorker(
        m_repository, [rowsQuery](DesktopCollectionRepository& repository) { return repository.browse(rowsQuery); });
    auto rows = co_await rowsRead;
    if (!isCurrent()) {
        co_return std::nullopt;
    }
    if (rows.value) {
        result.records = std::move(*rows.value);
    } else if (!result.failure) {
        result.failure = rows.error;
    }
    co_return result;
}

CollectionQuery DesktopCollectionViewModel::repositoryQuery()
{
    const QString applied = m_collectionSearch.mobile.applied;
    CollectionQuery query = m_query;
    query.text = applied.toStdString();
    setQuery(query);
    auto& session = m_workspace.collectionBrowse();
    session.setSearchText(applied);
    return searchQuery(session.searchText());
}

CollectionQuery DesktopCollectionViewModel::searchQuery(const QString& text) const
{
    CollectionQuery query = m_workspace.collectionBrowse().query();
    query.text = text.toStdString();
    query.limit = m_page.pageSize;
    query.offset = std::min(m_page.totalCount, m_page.pageSize * m_page.pageIndex);
    return query;
}

void DesktopCollectionViewModel::releaseTransientResults()
{
    m_acceptsResults = false;
    advanceSearchGate();
    replaceRecords({});
    setIsLoading(true);
}

void DesktopCollectionViewModel::noteSearchInput(const QString& text)
{
    m_collectionSearch.mobile.replaceDraft(text);
    Q_EMIT collectionSearchChanged();
}

void DesktopCollectionViewModel::submitSearch(const QString& text)
{
    auto& search = m_collectionSearch.mobile;
    const auto submission = search.prepareSubmit(text);
    Q_EMIT collectionSearchChanged();
    if (!submission || !search.isCurrent(*submission)) {
        return;
    }
    search.applied = submission->text;
    ++search.metrics.sqliteSearches;
    commitBrowse(submission->text);
}

void DesktopCollectionViewModel::clearSearch()
{
    auto& search = m_collectionSearch.mobile;
    const auto submission = search.prepareClear();
    Q_EMIT collectionSearchChanged();
    if (!submission || !search.isCurrent(*submission)) {
        return;
    }
    search.applied = submission->text;
    ++search.metrics.sqliteSearches;
    commitBrowse(submission->text);
}

void DesktopCollectionViewModel::commitBrowse(const QString& text)
{
    advanceSearchGate();
    m_page.pageIndex = 0;
    Q_EMIT pageChanged();
    applySearchText(text);
    const QPointer<DesktopCollectionViewModel> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) {
                detached(self->reload(false, true), "reload the collection page");
            }
        },
        Qt::QueuedConnection);
}

void DesktopCollectionViewModel::applySearchText(const QString& text)
{
    m_workspace.collectionBrowse().setSearchText(text);
    CollectionQuery query = m_query;
    query.text = text.toStdString();
    setQuery(query);
}

void DesktopCollectionViewModel::clearSelectionForSearchFocus()
{
    auto& selection = m_selectionStorage->selection;
    if (selection.ids.empty()) {
        return;
    }
    selection.clear();
    advanceSelectionGeneration();
}

void DesktopCollectionViewModel::select(const CollectionItemID& item, DesktopSelectionModifiers modifiers)
{
    m_selectionStorage->selection.click(item, modifiers, orderedIDs());
    advanceSelectionGeneration();
    revealQuickLookIfSingle();
}

void DesktopCollectionViewModel::selectAllVisible()
{
    m_selectionStorage->selection.selectAll(orderedIDs());
    advanceSelectionGeneration();
}

void DesktopCollectionViewModel::moveSelection(DesktopMoveDirection direction, int columns, bool shift)
{
    m_selectionStorage->selection.move(direction, columns, orderedIDs(), shift);
    advanceSelectionGeneration();
}

void DesktopCollectionViewModel::revealQuickLookIfSingle()
{
    if (m_selectionStorage->selection.ids.size() != 1) {
        return;
    }
    setInspectorVisible(true);
    persistPreferences();
}

QCoro::Task<void> DesktopCollectionViewModel::addAnother(CollectionItemRecord record)
{
    const QPointer<DesktopCollectionViewModel> self(this);
    auto cardRead = onWorker(m_repository, [cardID = record.item.cardID](DesktopCollectionRepository& repository) {
        return repository.card(cardID);
    });
    auto card = co_await cardRead;
    if (!self) {
        co_return;
    }
    setShowAdd(card.value ? *card.value : std::nullopt);
}

void DesktopCollectionViewModel::revealStorage(const CollectionItemRecord& record)
{
    if (record.item.locationID) {
        m_workspace.setShowLocationDetail(record.item.locationID);
    }
    m_workspace.setDestination(DesktopDestination::storage);
}

void DesktopCollectionViewModel::workspaceRemoveChip(const AnalyticsFilterChip& chip)
{
    auto& session = m_workspace.collectionBrowse();
    session.setQuery(AnalyticsFilterChips::removing(session.query(), chip));
    if (!session.query().analyticsOrigin) {
        session.restoreBrowsePreferences();
    }
    mirrorSessionQuery();
}

void DesktopCollectionViewModel::workspaceClearAnalytics()
{
    m_workspace.collectionBrowse().clearAnalyticsContext();
    mirrorSessionQuery();
}

void DesktopCollectionViewModel::mirrorSessionQuery()
{
    const CollectionQuery& current = m_workspace.collectionBrowse().query();
    if (!(m_query == current)) {
        m_query = current;
        Q_EMIT queryChanged();
    }
}

DesktopCollectionSessionHandle DesktopCollectionViewModel::commandSession()
{
    const QPointer<DesktopCollectionViewModel> self(this);
    auto session = std::make_shared<DesktopCollectionSession>();
    session->selectedCount = static_cast<int>(m_selectionStorage->selection.ids.size());
    session->selectAll = [self] {
        if (self) {
            self->selectAllVisible();
        }
    };
    session->open = [self] {
        if (self && self->selection().ids.size() == 1) {
            self->m_workspace.openOwned(*self->selection().ids.begin(), CardDetailOrigin::collection);
        }
    };
    session->edit = [self] {
        if (self && self->selection().ids.size() == 1) {
            self->setShowEdit(*self->selection().ids.begin());
        }
    };
    session->move = [self] {
        if (self) {
            self->setShowMove(true);
        }
    };
    session->favorite = [self] {
        if (self) {
            detached(self->applyFavorite(true), "change the favourite flag");
        }
    };
    session->trade = [self] {
        if (self) {
            self->requestTrade(true);
        }
    };
    session->sale = [self] {
        if (self) {
            detached(self->applySale(true), "change the for-sale flag");
        }
    };
    if (offersExport()) {
        session->exportSelection = [self] {
            if (self) {
                detached(self->exportSelected(), "export the selected copies");
            }
        };
    }
    session->remove = [self] {
        if (self) {
            self->setConfirmRemove(true);
        }
    };
    if (const auto& registrar = m_batch->undoRegistrar()) {
        if (auto name = registrar->nextUndoName()) {
            session->undoName = std::move(*name);
            session->undo = [history = std::weak_ptr<UndoRegistrar>(registrar)] {
                if (const auto locked = history.lock()) {
                    locked->undo();
                }
            };
        }
    }
    return session;
}

void DesktopCollectionViewModel::setPublishesCommandSession(bool publishes)
{
    m_publishesCommandSession = publishes;
    m_workspace.setCollectionSession(publishes ? commandSession() : nullptr);
}

void DesktopCollectionViewModel::noteUndoHistoryChanged()
{
    if (m_publishesCommandSession) {
        m_workspace.setCollectionSession(commandSession());
    }
}

} // namespace tessavane
