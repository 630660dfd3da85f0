#pragma once

#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/wishlist/wishlist_tracked_session.h"
#include "foundation/ids/typed_id.h"
#include "foundation/paging/page_window.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace tessavane {

class OfflineArtworkServices;
class WishlistTrackedRepository;
// Complete in the source; headers that Qt's moc reads keep the decimal headers out.
struct TrackedSetProgress;
struct WishlistItem;

// What the wishlist page reaches.
struct WishlistTrackedDependencies {
    std::shared_ptr<WishlistTrackedRepository> repository;
    // The tracked sets' offline artwork; its model does nothing without them.
    std::shared_ptr<OfflineArtworkServices> offlineArtwork;
};

// The wishlist page's state: every wishlist entry and one progress row per tracked set, loaded whole, each list with
// a page window of its own and one shared page size; the removal of entries and the untracking of sets (both queued
// for cloud sync); and the tracked sets' offline-artwork model. Read failures give empty lists and are not reported;
// removals throw to the caller. Loads are not serialised: the last to finish decides. Main thread only.
class WishlistTrackedViewModel : public QObject {
    Q_OBJECT

public:
    WishlistTrackedViewModel(WishlistTrackedDependencies dependencies, WishlistTrackedTab tab,
                             QObject* parent = nullptr);
    ~WishlistTrackedViewModel() override;

    WishlistTrackedTab tab() const { return m_tab; }
    // Also remembered for the process, on every assignment.
    void setTab(WishlistTrackedTab tab);
    const std::vector<WishlistItem>& wishlistItems() const { return m_wishlistItems; }
    const std::vector<TrackedSetProgress>& trackedSets() const { return m_trackedSets; }
    const PageWindow& wishlistPage() const { return m_wishlistPage; }
    const PageWindow& trackedPage() const { return m_trackedPage; }
    void setWishlistPage(const PageWindow& page);
    void setTrackedPage(const PageWindow& page);
    // Present exactly when the last load of the tracked sets found one; a new one on every such load.
    OfflineArtworkPrefetchViewModel* prefetchModel() const { return m_prefetchModel; }
    const WishlistTrackedDependencies& dependencies() const { return m_dependencies; }

    // The stored page size (25 unless it is a page-size option), then both lists, the shown tab's first, then the
    // prefetch model.
    QCoro::Task<void> load();
    // Both tabs take the size; it is stored only when it changes.
    QCoro::Task<void> persistPageSize(std::int64_t size);
    // Throw the database error and change nothing on failure; on success reload their own list only.
    QCoro::Task<void> removeWishlistItem(WishlistItemID id);
    QCoro::Task<void> untrack(SetID setID);

signals:
    void tabChanged();
    void wishlistChanged();
    void trackedChanged();
    void pagesChanged();
    void prefetchModelChanged();

private:
    void applyPageSize(std::int64_t size);
    void applyWishlist(std::vector<WishlistItem> items);
    void applyTracked(std::vector<TrackedSetProgress> rows);
    QCoro::Task<void> loadWishlist();
    QCoro::Task<void> loadTracked();
    QCoro::Task<void> refreshPrefetch();

    WishlistTrackedDependencies m_dependencies;
    WishlistTrackedTab m_tab;
    std::vector<WishlistItem> m_wishlistItems;
    std::vector<TrackedSetProgress> m_trackedSets;
    PageWindow m_wishlistPage;
    PageWindow m_trackedPage;
    QPointer<OfflineArtworkPrefetchViewModel> m_prefetchModel;
};

} // namespace tessavane
