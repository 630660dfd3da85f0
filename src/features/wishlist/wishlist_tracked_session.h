#pragma once

namespace tessavane {

enum class WishlistTrackedTab { wishlist, tracked };

// The wishlist page's tab, remembered for the process: the page opens on it, writes it back when its tab changes,
// and other pages set it before they switch to the wishlist page.
namespace WishlistTrackedSession {

WishlistTrackedTab selectedTab();
void setSelectedTab(WishlistTrackedTab tab);

} // namespace WishlistTrackedSession

} // namespace tessavane
