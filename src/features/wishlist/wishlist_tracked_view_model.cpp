/*
 * Loads the wishlist and the tracked sets and tells the page through signals what changed. The
 * reads run on workers, and the coroutine that waits for one checks through a QPointer that the
 * model is still there before touching it again. A load reads the shown tab's first page together
 * with the stored page size, then both whole lists in turn. Each list read takes a number from
 * startRead and hands it back with its result, by which the list can drop it. Removing an entry or
 * a goal reloads its list, and a tracked load also renews the prefetch model.
 */
#include "features/wishlist/wishlist_tracked_view_model.h"

#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "models/collection_progress/tracked_set_progress.h"
#include "models/collection_progress/tracked_set_progress_builder.h"
#include "models/wishlist/wishlist_item.h"
#include "services/wishlist/wishlist_tracked_repository.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"

#include <algorithm>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

namespace tessavane {
namespace {

// What a read gives, or nothing when it fails: the page reports no read failure.
template <typename Read> auto orNothing(Read&& read) -> decltype(read())
{
    try {
        return read();
    } catch (...) {
        // A value-initialised result stands in for the failure, here an empty list, so callers of
        // this helper cannot tell a failed read from an empty one. Where that matters, as for a
        // page and its count, the read catches for itself and returns an optional.
        return {};
    }
}

// The lists come back from their workers behind a pointer: the future's result is copied out, and a copy of 10,000
// entries would be the main thread's.
template <typename Entry> using SharedList = std::shared_ptr<std::vector<Entry>>;

SharedList<WishlistItem> readWishlist(WishlistTrackedRepository& repository)
{
    // The pointer is never null, failed read or not, so the caller dereferences it without a
    // check.
    return std::make_shared<std::vector<WishlistItem>>(orNothing([&] { return repository.wishlistItems(); }));
}

// One row per goal, in the goals' order; a set or completion that cannot be read leaves the row without it. The sets
// and their completions are read in one statement each, not two per goal.
std::vector<TrackedSetProgress> trackedRows(WishlistTrackedRepository& repository, std::span<const SetGoal> goals)
{
    std::vector<TrackedSetProgress> rows;
    if (goals.empty()) {
        return rows;
    }
    std::vector<SetID> ids;
    ids.reserve(goals.size());
    for (const SetGoal& goal : goals) {
        ids.push_back(goal.setID);
    }
    std::unordered_map<SetID, ExpansionSet> sets;
    for (ExpansionSet& set : orNothing([&] { return repository.sets(ids); })) {
        // The key is copied before the set is moved from, since a pair builds its first member
        // before its second.
        sets.emplace(set.id, std::move(set));
    }
    std::unordered_map<SetID, SetCompletionSummary> completions;
    for (SetCompletionSummary& completion : orNothing([&] { return repository.setCompletionSummaries(ids); })) {
        completions.emplace(completion.setID, std::move(completion));
    }
    rows.reserve(goals.size());
    for (const SetGoal& goal : goals) {
        const auto set = sets.find(goal.setID);
        const auto completion = completions.find(goal.setID);
        rows.push_back(TrackedSetProgressBuilder::make(
            goal, set == sets.end() ? std::nullopt : std::optional<ExpansionSet>(set->second),
            completion == completions.end() ? std::nullopt : std::optional<SetCompletionSummary>(completion->second)));
    }
    return rows;
}

SharedList<TrackedSetProgress> readTracked(WishlistTrackedRepository& repository)
{
    const std::vector<SetGoal> goals = orNothing([&] { return repository.setGoals(); });
    return std::make_shared<std::vector<TrackedSetProgress>>(trackedRows(repository, goals));
}

// The rows of the goals from `offset` on, at most `limit` of them, with the number of goals; none when the goals
// cannot be read.
struct TrackedPage {
    std::vector<TrackedSetProgress> rows;
    std::int64_t count = 0;
};

std::optional<TrackedPage> readTrackedPage(WishlistTrackedRepository& repository, std::int64_t offset,
                                           std::int64_t limit)
{
    std::vector<SetGoal> goals;
    try {
        goals = repository.setGoals();
    } catch (...) {
        return std::nullopt;
    }
    const auto count = static_cast<std::int64_t>(goals.size());
    // The start is clamped before it is added to the data pointer, so the span stays inside the
    // vector. With 120 goals, offset 100 and limit 50 give 100 to 120, that is 20 rows; offset 200
    // gives no rows. The count is 120 in both cases.
    const auto start = std::clamp<std::int64_t>(offset, 0, count);
    const auto end = std::clamp<std::int64_t>(start + limit, start, count);
    const std::span<const SetGoal> shown(goals.data() + start, static_cast<std::size_t>(end - start));
    return TrackedPage{trackedRows(repository, shown), count};
}

std::int64_t storedPageSize(WishlistTrackedRepository& repository)
{
    try {
        return repository.loadSettings().itemsPerPage;
    } catch (...) {
        return PageWindow::defaultPageSize;
    }
}

// A first page read together with the stored page size it is read at.
template <typename Page> struct SizedFirstPage {
    std::int64_t pageSize = PageWindow::defaultPageSize;
    std::int64_t offset = 0;
    std::optional<Page> page;
};

// The page `window` shows once it takes the stored page size, read by `readPage(offset, limit)`.
template <typename Page, typename ReadPage>
SizedFirstPage<Page> readSizedFirstPage(WishlistTrackedRepository& repository, PageWindow window, ReadPage&& readPage)
{
    SizedFirstPage<Page> read;
    read.pageSize = storedPageSize(repository);
    // The offset needs the new size: 50 entries per page at index 2 give 100. The window is this
    // function's own copy, so the model's changes only when the result is applied.
    window.setPageSize(read.pageSize);
    read.offset = window.pageSize * window.pageIndex;
    read.page = readPage(read.offset, window.pageSize);
    return read;
}

} // namespace

WishlistTrackedViewModel::WishlistTrackedViewModel(WishlistTrackedDependencies dependencies, WishlistTrackedTab tab,
                                                   QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_tab(tab)
{
}

WishlistTrackedViewModel::~WishlistTrackedViewModel() = default;

void WishlistTrackedViewModel::setTab(WishlistTrackedTab tab)
{
    // The session is written even when this model's tab stays the same, because other pages can
    // have set it meanwhile, and before the signal, so a listener reads the new tab there too.
    WishlistTrackedSession::setSelectedTab(tab);
    if (m_tab != tab) {
        m_tab = tab;
        emit tabChanged();
    }
}

void WishlistTrackedViewModel::setWishlistPage(const PageWindow& page)
{
    // Equal windows send no signal, so a listener that sets the page it has just been told of does
    // not start a loop.
    if (m_wishlistPage != page) {
        m_wishlistPage = page;
        emit pagesChanged();
    }
}

void WishlistTrackedViewModel::setTrackedPage(const PageWindow& page)
{
    if (m_trackedPage != page) {
        m_trackedPage = page;
        emit pagesChanged();
    }
}

void WishlistTrackedViewModel::applyPageSize(std::int64_t size)
{
    PageWindow wishlist = m_wishlistPage;
    wishlist.setPageSize(size);
    PageWindow tracked = m_trackedPage;
    tracked.setPageSize(size);
    // Both windows are changed before the one signal, so no listener sees only one of them at the
    // new size.
    if (wishlist != m_wishlistPage || tracked != m_trackedPage) {
        m_wishlistPage = wishlist;
        m_trackedPage = tracked;
        emit pagesChanged();
    }
}

std::vector<WishlistItem> WishlistTrackedViewModel::shownWishlistItems() const
{
    return m_wishlist.shown(m_wishlistPage);
}

std::vector<TrackedSetProgress> WishlistTrackedViewModel::shownTrackedSets() const
{
    return m_tracked.shown(m_trackedPage);
}

void WishlistTrackedViewModel::applyWishlistFirstPage(std::uint64_t read, std::int64_t offset, WishlistItemsPage page)
{
    // False means that the list did not take this read, and then neither rows nor window change
    // here. Otherwise the list already holds the page when wishlistChanged goes out, and the
    // window follows with the total count, which is larger than the number of rows when there are
    // more pages.
    if (!m_wishlist.applyFirstPage(read, offset, std::move(page.items), page.totalCount)) {
        return;
    }
    emit wishlistChanged();
    PageWindow window = m_wishlistPage;
    window.updateTotalCount(m_wishlist.count());
    setWishlistPage(window);
}

void WishlistTrackedViewModel::applyWishlist(std::uint64_t read, std::vector<WishlistItem> items)
{
    const auto applied = m_wishlist.applyWhole(read, std::move(items));
    if (applied == PageFirstList<WishlistItem>::Applied::dropped) {
        return;
    }
    PageWindow page = m_wishlistPage;
    page.updateTotalCount(m_wishlist.count());
    // An accepted read that changed nothing sends no wishlistChanged, which spares listeners the
    // work; its count still goes to the window, and setWishlistPage signals if that changes it.
    if (applied == PageFirstList<WishlistItem>::Applied::changed) {
        emit wishlistChanged();
    }
    setWishlistPage(page);
}

void WishlistTrackedViewModel::applyTrackedFirstPage(std::uint64_t read, std::int64_t offset,
                                                     std::vector<TrackedSetProgress> rows, std::int64_t count)
{
    if (!m_tracked.applyFirstPage(read, offset, std::move(rows), count)) {
        return;
    }
    emit trackedChanged();
    PageWindow window = m_trackedPage;
    window.updateTotalCount(m_tracked.count());
    setTrackedPage(window);
}

void WishlistTrackedViewModel::applyTracked(std::uint64_t read, std::vector<TrackedSetProgress> rows)
{
    // Handled as in applyWishlist: rows first, their signal if they changed, then the window.
    const auto applied = m_tracked.applyWhole(read, std::move(rows));
    if (applied == PageFirstList<TrackedSetProgress>::Applied::dropped) {
        return;
    }
    PageWindow page = m_trackedPage;
    page.updateTotalCount(m_tracked.count());
    if (applied == PageFirstList<TrackedSetProgress>::Applied::changed) {
        emit trackedChanged();
    }
    setTrackedPage(page);
}

QCoro::Task<void> WishlistTrackedViewModel::load()
{
    const auto repository = m_dependencies.repository;
    if (!repository) {
        co_return;
    }
    const QPointer<WishlistTrackedViewModel> self(this);
    // Fixed once for the whole load: the tab may be switched during an await, and the order of the
    // reads stays that of the tab shown at the start.
    const bool onTracked = m_tab == WishlistTrackedTab::tracked;
    // The stored page size comes with the shown tab's first page, so that page is read while the main thread builds
    // and paints the page around it; once the tab has been read whole, the size is read alone.
    if (onTracked ? !m_tracked.isWhole() : !m_wishlist.isWhole()) {
        auto firstPage = onTracked ? loadTrackedFirstPage() : loadWishlistFirstPage();
        co_await firstPage;
    } else {
        auto sizing = onWorker([repository] { return storedPageSize(*repository); });
        const std::int64_t size = co_await sizing;
        if (self) {
            applyPageSize(size);
        }
    }
    if (!self) {
        co_return;
    }
    // The two lists share one connection, so their reads take turns: the shown tab's goes first, and its page is
    // built while the other list is read.
    if (onTracked) {
        auto tracked = loadTracked();
        co_await tracked;
        if (!self) {
            co_return;
        }
        auto wishlist = loadWishlist();
        co_await wishlist;
    } else {
        auto wishlist = loadWishlist();
        co_await wishlist;
        if (!self) {
            co_return;
        }
        auto tracked = loadTracked();
        co_await tracked;
    }
}

QCoro::Task<void> WishlistTrackedViewModel::loadWishlistFirstPage()
{
    const auto repository = m_dependencies.repository;
    const QPointer<WishlistTrackedViewModel> self(this);
    // Taken before the worker starts, so that the list can tell this read from one begun later,
    // for example when removing an entry reloads the list during a load.
    const std::uint64_t read = m_wishlist.startRead();
    auto reading = onWorker([repository, window = m_wishlistPage] {
        return readSizedFirstPage<WishlistItemsPage>(
            *repository, window, [&](std::int64_t offset, std::int64_t limit) -> std::optional<WishlistItemsPage> {
                try {
                    return repository->wishlistItemsPage(offset, limit);
                } catch (...) {
                    // The whole read that follows decides what the page shows.
                    return std::nullopt;
                }
            });
    });
    auto first = co_await reading;
    if (!self) {
        co_return;
    }
    // The size is applied even when the page itself could not be read, and before the rows, so the
    // window already has the size at which they were read.
    applyPageSize(first.pageSize);
    if (first.page) {
        applyWishlistFirstPage(read, first.offset, std::move(*first.page));
    }
}

QCoro::Task<void> WishlistTrackedViewModel::loadWishlist()
{
    const auto repository = m_dependencies.repository;
    const QPointer<WishlistTrackedViewModel> self(this);
    const std::uint64_t read = m_wishlist.startRead();
    auto reading = onWorker([repository] { return readWishlist(*repository); });
    auto items = co_await reading;
    if (self) {
        applyWishlist(read, std::move(*items));
    }
}

QCoro::Task<void> WishlistTrackedViewModel::loadTrackedFirstPage()
{
    const auto repository = m_dependencies.repository;
    const QPointer<WishlistTrackedViewModel> self(this);
    const std::uint64_t read = m_tracked.startRead();
    auto reading = onWorker([repository, window = m_trackedPage] {
        return readSizedFirstPage<TrackedPage>(*repository, window, [&](std::int64_t offset, std::int64_t limit) {
            return readTrackedPage(*repository, offset, limit);
        });
    });
    auto first = co_await reading;
    if (!self) {
        co_return;
    }
    applyPageSize(first.pageSize);
    if (first.page) {
        applyTrackedFirstPage(read, first.offset, std::move(first.page->rows), first.page->count);
    }
}

QCoro::Task<void> WishlistTrackedViewModel::loadTracked()
{
    const auto repository = m_dependencies.repository;
    const QPointer<WishlistTrackedViewModel> self(this);
    const std::uint64_t read = m_tracked.startRead();
    auto reading = onWorker([repository] { return readTracked(*repository); });
    auto rows = co_await reading;
    if (!self) {
        co_return;
    }
    // The rows are handed over first, because refreshPrefetch looks at the list to decide whether
    // there is anything to download for. It runs even if they did not change.
    applyTracked(read, std::move(*rows));
    auto refreshing = refreshPrefetch();
    co_await refreshing;
}

QCoro::Task<void> WishlistTrackedViewModel::refreshPrefetch()
{
    if (m_tracked.rows().empty()) {
        if (m_prefetchModel) {
            m_prefetchModel->deleteLater();
            m_prefetchModel = nullptr;
            emit prefetchModelChanged();
        }
        co_return;
    }
    // The download belongs to the shared coordinator: a new model picks a running one up when it loads.
    auto* model = new OfflineArtworkPrefetchViewModel(
        m_dependencies.offlineArtwork, ArtworkPrefetchScope::trackedSets(localizedText("sets.tracked").toStdString()),
        this);
    // deleteLater keeps the old model alive until control is back in the event loop, so code still
    // running in it can return. The member points at the new model before the signal, so listeners
    // find the right one, and the summary is loaded after it, so they can connect in time.
    if (m_prefetchModel) {
        m_prefetchModel->deleteLater();
    }
    m_prefetchModel = model;
    emit prefetchModelChanged();
    auto loading = model->loadSummary();
    co_await loading;
}

QCoro::Task<void> WishlistTrackedViewModel::persistPageSize(std::int64_t size)
{
    // The size takes effect at once, before the store has answered, and without a repository it
    // holds for this model only.
    applyPageSize(size);
    if (const auto repository = m_dependencies.repository) {
        auto storing = onWorker([repository, size] { repository->persistPageSize(size); });
        try {
            co_await storing;
        } catch (...) {
            // Both tabs keep the size until the next load applies the stored one again.
        }
    }
}

QCoro::Task<void> WishlistTrackedViewModel::removeWishlistItem(WishlistItemID id)
{
    const auto repository = m_dependencies.repository;
    if (!repository) {
        co_return;
    }
    const QPointer<WishlistTrackedViewModel> self(this);
    auto deleting = onWorker([repository, id] { repository->deleteWishlistItem(id, true); });
    // A failed deletion throws out of the await to the caller, so the reload is skipped and the
    // shown list stays as it was. After a success the whole list is read again, which brings rows
    // and count from the store together.
    co_await deleting;
    if (self) {
        auto reloading = loadWishlist();
        co_await reloading;
    }
}

QCoro::Task<void> WishlistTrackedViewModel::untrack(SetID setID)
{
    const auto repository = m_dependencies.repository;
    if (!repository) {
        co_return;
    }
    const QPointer<WishlistTrackedViewModel> self(this);
    auto deleting = onWorker([repository, setID] { repository->deleteSetGoal(setID, true); });
    // As in removeWishlistItem, an exception reaches the caller before any reload. loadTracked
    // also refreshes the prefetch model, so the download offer follows the remaining goals.
    co_await deleting;
    if (self) {
        auto reloading = loadTracked();
        co_await reloading;
    }
}

} // namespace tessavane
