#include "features/wishlist/wishlist_tracked_view_model.h"

#include "domain/models/tracked_sets/tracked_set_progress.h"
#include "domain/models/tracked_sets/tracked_set_progress_builder.h"
#include "domain/models/wishlist/wishlist_item.h"
#include "domain/services/wishlist/wishlist_tracked_repository.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"

#include <utility>

namespace tessavane {
namespace {

std::vector<WishlistItem> readWishlist(WishlistTrackedRepository& repository)
{
    try {
        return repository.wishlistItems();
    } catch (...) {
        return {};
    }
}

// One row per goal, in the goals' order; a set or completion that cannot be read leaves the row without it.
std::vector<TrackedSetProgress> readTracked(WishlistTrackedRepository& repository)
{
    std::vector<SetGoal> goals;
    try {
        goals = repository.setGoals();
    } catch (...) {
        return {};
    }
    std::vector<TrackedSetProgress> rows;
    rows.reserve(goals.size());
    for (const SetGoal& goal : goals) {
        std::optional<ExpansionSet> set;
        try {
            set = repository.set(goal.setID);
        } catch (...) {
            set = std::nullopt;
        }
        std::optional<SetCompletionSummary> completion;
        try {
            completion = repository.setCompletionSummary(goal.setID);
        } catch (...) {
            completion = std::nullopt;
        }
        rows.push_back(TrackedSetProgressBuilder::make(goal, set, completion));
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
    // Both reads run at once; the wishlist is applied first.
    auto wishlist = onWorker([repository] { return readWishlist(*repository); });
    auto tracked = onWorker([repository] { return readTracked(*repository); });
    auto items = co_await wishlist;
    if (!self) {
        co_return;
    }
    applyWishlist(std::move(items));
    auto rows = co_await tracked;
    if (!self) {
        co_return;
    }
    applyTracked(std::move(rows));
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
        applyWishlist(std::move(items));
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
    applyTracked(std::move(rows));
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
