/*
 * Loads a page of the collection as a count followed by its rows, and keeps the model's query, the
 * session's query and text, and the search box's applied text in step. Repository reads run on a
 * worker, and after each wait the code checks that the model still exists before touching a
 * member. A generation number, raised by a row load, a committed search and the release of the
 * page, marks older loads as stale. loadTaxonomy ends in a full reload, while submitting or
 * clearing a search updates the session first and then queues a partial one.
 */
#include "features/collection/desktop_collection_view_model.h"

#include "data/repositories/desktop_collection_repository.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/collection_page_workspace.h"
#include "features/collection/desktop_collection_repository_work.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/preferences/preference_store.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/components/explicit_search_draft_sync.h"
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

using DesktopCollectionRepositoryWork::onWorker;

constexpr std::string_view loadOperation = "desktop_collection_load";

QString trimmed(const QString& text)
{
    return text.trimmed();
}

// Gives one entry per type with the other fields at their defaults, so the list already has its
// full set of types before a count has been read.
std::vector<CollectionTypeCount> emptyTypeCounts()
{
    std::vector<CollectionTypeCount> counts;
    for (const auto type : allPokemonTypeClassifications()) {
        counts.push_back(CollectionTypeCount{.type = type});
    }
    return counts;
}

// The text a submit or a clear has the page search for, while it is still the newest; adopting it counts a search.
std::optional<QString> adoptedSubmission(MobileCollectionSearch& search,
                                         const std::optional<MobileCollectionSearchSubmission>& submission)
{
    // Either no submission was prepared or a newer one has replaced it; the applied text and the
    // search counter then stay as they were.
    if (!submission || !search.isCurrent(*submission)) {
        return std::nullopt;
    }
    search.applied = submission->text;
    ++search.metrics.sqliteSearches;
    return submission->text;
}

// Reads one list the filters offer on a worker and shows it, empty when the read fails; false once the model is gone.
template <typename Value, typename Read, typename Signal>
QCoro::Task<bool> showFilterChoices(DesktopCollectionViewModel* model,
                                    std::shared_ptr<DesktopCollectionRepository> repository, Read read,
                                    std::vector<Value>& field, Signal changed)
{
    // `field` refers to a member of the model, so the guard is made before the wait and tested
    // before the field is written.
    const QPointer<DesktopCollectionViewModel> self(model);
    auto reading = onWorker(std::move(repository), std::move(read));
    auto outcome = co_await reading;
    if (!self) {
        co_return false;
    }
    assignProperty(model, field, outcome.value.value_or(std::vector<Value>{}), changed);
    co_return true;
}

} // namespace

// Members are built in the order the header declares them. The selection flow takes the records
// and the view options, and the actions take the selection and the sheets, so those parts must be
// declared earlier.
DesktopCollectionViewModel::DesktopCollectionViewModel(CollectionPageWorkspace& workspace,
                                                       std::shared_ptr<DesktopCollectionRepository> repository,
                                                       PreferenceStore& preferences, QObject* parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_repository(std::move(repository))
    , m_preferences(preferences)
    , m_typeCounts(emptyTypeCounts())
    , m_viewOptions(new DesktopCollectionViewOptions(
          preferences, [this] { persistPreferences(); }, this))
    , m_sheets(new DesktopCollectionSheets(this))
    , m_selection(new DesktopCollectionSelectionFlow(m_records, *m_viewOptions, this))
    , m_actions(new DesktopCollectionSelectionActions(
          [guarded = QPointer(this)] { return DesktopCollectionRepositoryWork::reloadIfAlive(guarded); }, m_workspace,
          m_repository, *m_selection, *m_sheets, this))
{
    // The starting query keeps the constraints already in the session, but takes sort and
    // direction from the saved preferences and its text from the session's search text.
    auto& session = m_workspace.collectionBrowse();
    CollectionQuery initial = session.query();
    initial.sort = DesktopPreferences::sort(m_preferences);
    initial.ascending = DesktopPreferences::sortAscending(m_preferences);
    initial.text = session.searchText().toStdString();
    setQuery(initial);
    session.setQuery(initial);
    adoptSessionSearchText();
}

DesktopCollectionViewModel::~DesktopCollectionViewModel() = default;

void DesktopCollectionViewModel::setQuery(const CollectionQuery& query)
{
    // Compared before the assignment, which would make the two equal. The session is written
    // before the signal goes out, so a slot that reads the session finds the new query there.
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

void DesktopCollectionViewModel::setIsLoading(bool loading)
{
    assignProperty(this, m_isLoading, loading, &DesktopCollectionViewModel::isLoadingChanged);
}

void DesktopCollectionViewModel::setLoadFailed(bool failed)
{
    assignProperty(this, m_loadFailed, failed, &DesktopCollectionViewModel::loadFailedChanged);
}

std::optional<CollectionBrowseEmptyKind> DesktopCollectionViewModel::browseEmptyKind() const
{
    // A failed read can leave the page without rows too, and that must not be presented as an
    // empty collection.
    if (m_loadFailed) {
        return std::nullopt;
    }
    return m_query.browseEmptyKind(!m_records.empty(), m_isLoading,
                                   m_workspace.collectionBrowse().searchText().toStdString());
}

void DesktopCollectionViewModel::replaceRecords(std::vector<CollectionItemRecord> records)
{
    assignProperty(this, m_records, std::move(records), &DesktopCollectionViewModel::recordsChanged);
}

void DesktopCollectionViewModel::adoptSessionSearchText()
{
    // The draft is judged against the previously applied text, so `applied` may be replaced only
    // after that check. The signal is sent even when neither text changed.
    auto& search = m_collectionSearch.mobile;
    const QString text = trimmed(m_workspace.collectionBrowse().searchText());
    if (ExplicitSearchDraftSync::shouldAdopt(text, search.applied, search.draft)) {
        search.draft = text;
    }
    search.applied = text;
    Q_EMIT collectionSearchChanged();
}

// Also reached through the callback given to the view options in the constructor, so a save asked
// for there stores the current sort and direction as well.
void DesktopCollectionViewModel::persistPreferences()
{
    m_viewOptions->save();
    m_preferences.setText(DesktopPreferences::collectionSortKey, std::string(toString(m_query.sort)));
    m_preferences.setBool(DesktopPreferences::sortAscendingKey, m_query.ascending);
}

std::uint64_t DesktopCollectionViewModel::advanceSearchGate()
{
    // The increment is made on the unsigned type, where passing the largest value wraps instead of
    // being undefined. The returned number is the caller's ticket: its load is current only while
    // the gate still holds that number.
    const auto next = static_cast<std::uint64_t>(m_searchGate.generation) + 1;
    m_searchGate.generation = static_cast<std::int64_t>(next);
    return next;
}

// The reads run one after another. A false result ends the chain because the model is gone and its
// members can no longer be used; a failed read does not end it, as the list is just shown empty
// and the next read starts.
QCoro::Task<void> DesktopCollectionViewModel::loadTaxonomy()
{
    auto sets = showFilterChoices(
        this, m_repository, [](DesktopCollectionRepository& repository) { return repository.allSets(); }, m_sets,
        &DesktopCollectionViewModel::setsChanged);
    if (!co_await std::move(sets)) {
        co_return;
    }
    auto conditions = showFilterChoices(
        this, m_repository, [](DesktopCollectionRepository& repository) { return repository.conditions(); },
        m_conditions, &DesktopCollectionViewModel::conditionsChanged);
    if (!co_await std::move(conditions)) {
        co_return;
    }
    auto locations = showFilterChoices(
        this, m_repository, [](DesktopCollectionRepository& repository) { return repository.locations(); }, m_locations,
        &DesktopCollectionViewModel::locationsChanged);
    if (!co_await std::move(locations)) {
        co_return;
    }

    auto fullReload = reload(true, false);
    co_await std::move(fullReload);
}

QCoro::Task<void> DesktopCollectionViewModel::reload(bool resetPage, bool preservesAuxiliaryState)
{
    // Tested again after the waits below, because the page can be released while this coroutine is
    // suspended.
    if (!m_acceptsResults) {
        co_return;
    }
    const QPointer<DesktopCollectionViewModel> self(this);
    const bool full = !preservesAuxiliaryState;

    // The session's text decides. Trimmed, it becomes the applied text, which is then written back
    // to the query and the session where they differ. With " fire " in the session, all three end
    // up as "fire", so the count, the rows and the search box agree.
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

    // A partial reload with rows on screen leaves the loading flag alone, so those rows stay
    // visible. With no rows to keep, even a partial reload raises it.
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
        // The page size has to be settled before loadRows, which uses it for both limit and
        // offset. A failed settings read gives the default size, and so does a stored size that is
        // not among the offered options.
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

    // A second test beside the generation number: if the applied text differs after the wait, the
    // rows answer an older search and are dropped.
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

    // The two results are independent. When only the count failed, the rows that were read are
    // shown and the failed flag is still set; when the page read failed, the page becomes empty.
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
        // A failed read keeps the previous counts, unlike the filter lists, which become empty
        // when their read fails.
        if (counts.value) {
            assignProperty(this, m_typeCounts, std::move(*counts.value),
                           &DesktopCollectionViewModel::typeCountsChanged);
        }
    }

    // Only a full reload that gets this far counts as the first. One that was dropped earlier
    // leaves m_didLoad false, so the next full reload is still treated as the first load.
    const bool firstLoad = full && !m_didLoad;
    if (firstLoad) {
        m_didLoad = true;
    }
    // Must follow replaceRecords, since the selection is matched against the rows now shown.
    m_selection->reconcile(m_records, firstLoad);
    m_selection->advanceSelectionGeneration();
    if (full) {
        persistPreferences();
    }
    // Lowered last, so a slot that reacts to the end of loading finds the rows, the counts and the
    // selection already settled.
    setIsLoading(false);
}

void DesktopCollectionViewModel::reportLoadFailure(const std::exception_ptr& failure)
{
    // The exception itself goes to the log only; the user sees two fixed localized texts.
    UserFacingFailure::log(failure, loadOperation);
    m_workspace.actionFeedback().presentError(LocalizableResource{"feedback.unable_to_load_collection"},
                                              LocalizableResource{"feedback.check_and_try_again"});
}

QCoro::Task<std::optional<DesktopCollectionViewModel::RowLoad>>
DesktopCollectionViewModel::loadRows(std::optional<QString> matchingSearch)
{
    const QPointer<DesktopCollectionViewModel> self(this);
    // Taking a ticket also makes an earlier load that is still waiting stale.
    const std::uint64_t ticket = advanceSearchGate();
    // `self` is tested first, because the gate is a member of a model that may be gone by then.
    const auto isCurrent = [&] { return self && static_cast<std::uint64_t>(m_searchGate.generation) == ticket; };
    // Without a given text, the builder also writes the applied text into the model and the
    // session; with one, it changes neither.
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
    // A failed count is entered as 0 and its error kept, but the page read still goes ahead.
    m_page.updateTotalCount(count.value.value_or(0));
    Q_EMIT pageChanged();
    result.failure = count.error;

    // Built anew instead of reusing countQuery, because the offset depends on the total that has
    // just been updated.
    const CollectionQuery rowsQuery = buildQuery();
    auto rowsRead = onWorker(
        m_repository, [rowsQuery](DesktopCollectionRepository& repository) { return repository.browse(rowsQuery); });
    auto rows = co_await rowsRead;
    if (!isCurrent()) {
        co_return std::nullopt;
    }
    // The count's error takes precedence; the page read's error is kept only when the count
    // succeeded.
    if (rows.value) {
        result.records = std::move(*rows.value);
    } else if (!result.failure) {
        result.failure = rows.error;
    }
    co_return result;
}

// More than a getter: it can emit queryChanged. searchQuery starts from the session's query, so
// m_query, with the applied text in it, has to be pushed there first.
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
    // Capped at the total. With 50 rows a page and index 2 the product is 100: a total of 120
    // leaves it at 100, while a total of 30 lowers it to 30, just past the last row.
    query.offset = std::min(m_page.totalCount, m_page.pageSize * m_page.pageIndex);
    return query;
}

void DesktopCollectionViewModel::releaseTransientResults()
{
    // The flag stops later reloads and those that resume from a wait, and the raised generation
    // makes a waiting loadRows return nothing. Both come before the rows are emptied, so that no
    // older result can fill the page again.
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
    // A slot connected directly to the signal runs before the adoption below and may prepare
    // another search. The older submission is then no longer current and starts no reload.
    const auto submission = search.prepareSubmit(text);
    Q_EMIT collectionSearchChanged();
    if (const auto adopted = adoptedSubmission(search, submission)) {
        commitBrowse(*adopted);
    }
}

void DesktopCollectionViewModel::clearSearch()
{
    auto& search = m_collectionSearch.mobile;
    // Clearing takes the same path as submitting, so it too is counted as a search and starts
    // again from the first page.
    const auto submission = search.prepareClear();
    Q_EMIT collectionSearchChanged();
    if (const auto adopted = adoptedSubmission(search, submission)) {
        commitBrowse(*adopted);
    }
}

void DesktopCollectionViewModel::commitBrowse(const QString& text)
{
    // Loads already under way answer the old text, so they are made stale before anything else
    // changes. The page index is reset here, which is why the queued reload is not asked to reset
    // it.
    advanceSearchGate();
    m_page.pageIndex = 0;
    Q_EMIT pageChanged();
    applySearchText(text);
    const QPointer<DesktopCollectionViewModel> self(this);
    // Queued, so the reload starts from the event loop after the current call has returned, and
    // the model may be gone by then. The reload begins by adopting the session's text, so
    // applySearchText must have run first; otherwise the old text would be applied again.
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

QCoro::Task<void> DesktopCollectionViewModel::addAnother(CollectionItemRecord record)
{
    // The card is read again by its ID instead of being taken from the record. A failed read and a
    // card that is not found both hand the sheet an empty value.
    const QPointer<DesktopCollectionViewModel> self(this);
    auto cardRead = onWorker(m_repository, [cardID = record.item.cardID](DesktopCollectionRepository& repository) {
        return repository.card(cardID);
    });
    auto card = co_await cardRead;
    if (!self) {
        co_return;
    }
    m_sheets->setShowAdd(card.value ? *card.value : std::nullopt);
}

void DesktopCollectionViewModel::revealStorage(const CollectionItemRecord& record)
{
    // A copy without a location still leads to the storage page, just without a location detail
    // being set.
    if (record.item.locationID) {
        m_workspace.setShowLocationDetail(record.item.locationID);
    }
    m_workspace.setDestination(DesktopDestination::storage);
}

void DesktopCollectionViewModel::workspaceRemoveChip(const AnalyticsFilterChip& chip)
{
    auto& session = m_workspace.collectionBrowse();
    // The session is edited directly and then mirrored into the model. When the removal leaves no
    // analytics origin, the earlier browse preferences must be restored before mirroring, or the
    // model would copy the leftover drill-down query.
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
    // The reverse of setQuery: the session is the source here, so nothing is written back to it.
    const CollectionQuery& current = m_workspace.collectionBrowse().query();
    if (!(m_query == current)) {
        m_query = current;
        Q_EMIT queryChanged();
    }
}

} // namespace tessavane
