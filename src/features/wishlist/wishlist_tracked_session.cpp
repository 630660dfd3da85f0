/*
 * Keeps the selected tab in one atomic shared by all callers, so threads can read and write it
 * without a lock.
 */
#include "features/wishlist/wishlist_tracked_session.h"

#include <atomic>

namespace tessavane::WishlistTrackedSession {
namespace {

std::atomic<WishlistTrackedTab> stored{WishlistTrackedTab::wishlist};

} // namespace

WishlistTrackedTab selectedTab()
{
    return stored.load();
}

void setSelectedTab(WishlistTrackedTab tab)
{
    stored.store(tab);
}

} // namespace tessavane::WishlistTrackedSession
