#include "features/wishlist/wishlist_tracked_view_model.h"

#include "domain/models/tracked_sets/tracked_set_progress.h"
#include "domain/models/tracked_sets/tracked_set_progress_builder.h"
#include "domain/models/wishlist/wishlist_item.h"
#include "domain/services/wishlist/wishlist_tracked_repository.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"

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
        return {};
    }
}

// The lists come back from their workers behind a pointer: the future's result is copied out, and a copy of 10,000
// entries would be the main thread's.
template <typename Entry> using SharedList = std::shared_ptr<std::vector<Entry>>;

SharedList<WishlistItem> readWishlist(WishlistTrackedRepository& repository)
{
    return std::make_shared<std::vector<WishlistItem>>(orNothing([&] { return repository.wishlistItems(); }));
}

// One row per goal, in the goals' order; a set or completion that cannot be read leaves the row without it. The sets
// and their completions are read in one statement each, not two per goal.
SharedList<TrackedSetProgress> readTracked(WishlistTrackedRepository& repository)
{
    auto rows = std::make_shared<std::vector<TrackedSetProgress>>();
    const std::vector<SetGoal> goals = orNothing([&] { return repository.setGoals(); });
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
        sets.emplace(set.id, std::move(set));
    }
    std::unordered_map<SetID, SetCompletionSummary> completions;
    for (SetCompletionSummary& completion : orNothing([&] { return repository.setCompletionSummaries(ids); })) {
        completions.emplace(completion.setID, std::move(completion));
    }
    rows->reserve(goals.size());
    for (const SetGoal& goal : goals) {
        const auto set = sets.find(goal.setID);
        const auto completion = completions.find(goal.setID);
        rows->push_back(TrackedSetProgressBuilder::make(
            goal, set == sets.end() ? std::nullopt : std::optional<ExpansionSet>(set->second),
            completion == completions.end() ? std::nullopt : std::optional<SetCompletionSummary>(completion->second)));
    }
    return rows;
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
    WishlistTrackedSession::setSelectedTab(tab);
    if (m_tab != tab) {
        m_tab = tab;
        emit tabChanged();
    }
}

void WishlistTrackedViewModel::setWishlistPage(const PageWindow& page)
{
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
    if (wishlist != m_wishlistPage || tracked != m_trackedPage) {
        m_wishlistPage = wishlist;
        m_trackedPage = tracked;
        emit pagesChanged();
    }
}

void WishlistTrackedViewModel::applyWishlist(std::vector<WishlistItem> items)
{
    const bool changed = items != m_wishlistItems;
    m_wishlistItems = std::move(items);
    PageWindow page = m_wishlistPage;
    page.updateTotalCount(static_cast<std::int64_t>(m_wishlistItems.size()));
    if (changed) {
        emit wishlistChanged();
    }
    setWishlistPage(page);
}

void WishlistTrackedViewModel::applyTracked(std::vector<TrackedSetProgress> rows)
{
    const bool changed = rows != m_trackedSets;
    m_trackedSets = std::move(rows);
    PageWindow page = m_trackedPage;
    page.updateTotalCount(static_cast<std::int64_t>(m_trackedSets.size()));
    if (changed) {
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
    auto reading = onWorker([repository] {
        try {
            return repository->loadSettings().itemsPerPage;
        } catch (...) {
            return PageWindow::defaultPageSize;
        }
    });
    const std::int64_t size = co_await reading;
    if (!self) {
        co_return;
    }
    applyPageSize(size);
    // The two lists share one connection, so their reads take turns: the shown tab's goes first, and its page is
    // built while the other list is read.
    if (m_tab == WishlistTrackedTab::tracked) {
        auto tracked = onWorker([repository] { return readTracked(*repository); });
        auto rows = co_await tracked;
        if (!self) {
            co_return;
        }
        auto wishlist = onWorker([repository] { return readWishlist(*repository); });
        applyTracked(std::move(*rows));
        auto items = co_await wishlist;
        if (!self) {
            co_return;
        }
        applyWishlist(std::move(*items));
    } else {
        auto wishlist = onWorker([repository] { return readWishlist(*repository); });
        auto items = co_await wishlist;
        if (!self) {
            co_return;
        }
        auto tracked = onWorker([repository] { return readTracked(*repository); });
        applyWishlist(std::move(*items));
        auto rows = co_await tracked;
        if (!self) {
            co_return;
        }
        applyTracked(std::move(*rows));
    }
    auto refreshing = refreshPrefetch();
    co_await refreshing;
}

QCoro::Task<void> WishlistTrackedViewModel::loadWishlist()
{
    const auto repository = m_dependencies.repository;
    const QPointer<WishlistTrackedViewModel> self(this);
    auto reading = onWorker([repository] { return readWishlist(*repository); });
    auto items = co_await reading;
    if (self) {
        applyWishlist(std::move(*items));
    }
}

QCoro::Task<void> WishlistTrackedViewModel::loadTracked()
{
    const auto repository = m_dependencies.repository;
    const QPointer<WishlistTrackedViewModel> self(this);
    auto reading = onWorker([repository] { return readTracked(*repository); });
    auto rows = co_await reading;
    if (!self) {
        co_return;
    }
    applyTracked(std::move(*rows));
    auto refreshing = refreshPrefetch();
    co_await refreshing;
}

QCoro::Task<void> WishlistTrackedViewModel::refreshPrefetch()
{
    if (m_trackedSets.empty()) {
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
    co_await deleting;
    if (self) {
        auto reloading = loadTracked();
        co_await reloading;
    }
}

} // namespace tessavane
