#pragma once

#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/wishlist/page_first_list.h"
#include "features/wishlist/wishlist_tracked_session.h"
#include "foundation/ids/typed_id.h"
#include "foundation/paging/page_window.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

namespace tessavane {

class NotificationCenter;
class OfflineArtworkServices;
class WishlistTrackedRepository;
// Complete in the source; headers that Qt's moc reads keep the decimal headers out.
struct TrackedSetProgress;
struct WishlistItem;
struct WishlistItemsPage;

// What the wishlist page reaches.
struct WishlistTrackedDependencies {
    std::shared_ptr<WishlistTrackedRepository> repository;
    // The tracked sets' offline artwork; its model does nothing without them.
    std::shared_ptr<OfflineArtworkServices> offlineArtwork;
    // Where the page hears the menus' Refresh; none: it reloads only when shown.
    NotificationCenter* notifications = nullptr;
};

// The wishlist page's state: every wishlist entry and one progress row per tracked set, each list with a page window of
// its own and one shared page size; the removal of entries and the untracking of sets (both queued for cloud sync);
// and the tracked sets' offline-artwork model. Until the wishlist has been read whole once, a load on the wishlist tab
// reads the shown page's entries and the count first, so the page shows before the rest is in. Read failures give
// empty lists and are not reported; removals throw to the caller. Loads are not serialised: of each list, a read
// started later wins over one started earlier, whichever finishes last. Main thread only.
class WishlistTrackedViewModel : public QObject {
    Q_OBJECT

public:
    WishlistTrackedViewModel(WishlistTrackedDependencies dependencies, WishlistTrackedTab tab,
                             QObject* parent = nullptr);
    ~WishlistTrackedViewModel() override;

    WishlistTrackedTab tab() const { return m_tab; }
    // Also remembered for the process, on every assignment.
    void setTab(WishlistTrackedTab tab);
    // Every entry once the list has been read whole; empty before.
    const std::vector<WishlistItem>& wishlistItems() const { return m_wishlist.rows(); }
    bool isWishlistWhole() const { return m_wishlist.isWhole(); }
    // A read of the list has been applied, so an empty list means no entries.
    bool hasWishlistResult() const { return m_wishlist.hasResult(); }
    // The number of entries, known from the first page's read on.
    std::int64_t wishlistCount() const { return m_wishlist.count(); }
    // The entries of `wishlistPage`: its slice of the whole list, or before that the rows read for it; empty while
    // they are still being read.
    std::vector<WishlistItem> shownWishlistItems() const;
    // The same for the tracked sets.
    const std::vector<TrackedSetProgress>& trackedSets() const { return m_tracked.rows(); }
    bool isTrackedWhole() const { return m_tracked.isWhole(); }
    bool hasTrackedResult() const { return m_tracked.hasResult(); }
    std::int64_t trackedCount() const { return m_tracked.count(); }
    std::vector<TrackedSetProgress> shownTrackedSets() const;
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
    void applyWishlistFirstPage(std::uint64_t read, std::int64_t offset, WishlistItemsPage page);
    void applyWishlist(std::uint64_t read, std::vector<WishlistItem> items);
    void applyTrackedFirstPage(std::uint64_t read, std::int64_t offset, std::vector<TrackedSetProgress> rows,
                               std::int64_t count);
    void applyTracked(std::uint64_t read, std::vector<TrackedSetProgress> rows);
    QCoro::Task<void> loadWishlistFirstPage();
    QCoro::Task<void> loadWishlist();
    QCoro::Task<void> loadTrackedFirstPage();
    QCoro::Task<void> loadTracked();
    QCoro::Task<void> refreshPrefetch();

    WishlistTrackedDependencies m_dependencies;
    WishlistTrackedTab m_tab;
    PageFirstList<WishlistItem> m_wishlist;
    PageFirstList<TrackedSetProgress> m_tracked;
    PageWindow m_wishlistPage;
    PageWindow m_trackedPage;
    QPointer<OfflineArtworkPrefetchViewModel> m_prefetchModel;
};

} // namespace tessavane
