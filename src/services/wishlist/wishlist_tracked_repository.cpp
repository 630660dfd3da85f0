/*
 * Serves the wishlist page's reads and deletes by forwarding each call to one of two routes.
 * Settings, goals, catalog sets and deletes go through the facade's repositories, while wishlist
 * entries and completion figures come from stores built on the database for the length of one
 * call. Nothing is cached here, so each read asks the layer below again.
 */
#include "services/wishlist/wishlist_tracked_repository.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/repositories/sqlite_wishlist_repository.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "services/collection/pagination_preference.h"

#include <unordered_set>
#include <utility>

namespace tessavane {

// Shares ownership of both objects. Neither pointer is checked here or later, so both must be
// non-null.
FacadeWishlistTrackedRepository::FacadeWishlistTrackedRepository(std::shared_ptr<SQLiteCardRepository> facade,
                                                                 std::shared_ptr<SQLiteDatabase> database)
    : m_facade(std::move(facade))
    , m_database(std::move(database))
{
}

AppSettings FacadeWishlistTrackedRepository::loadSettings()
{
    return m_facade->settings()->load();
}

std::vector<WishlistItem> FacadeWishlistTrackedRepository::wishlistItems()
{
    return WishlistStore(*m_database).wishlistItems();
}

WishlistItemsPage FacadeWishlistTrackedRepository::wishlistItemsPage(std::int64_t offset, std::int64_t limit)
{
    return WishlistStore(*m_database).wishlistItemsPage(offset, limit);
}

std::vector<SetGoal> FacadeWishlistTrackedRepository::setGoals()
{
    return m_facade->collectionAnalytics()->setGoals();
}

std::vector<ExpansionSet> FacadeWishlistTrackedRepository::sets(const std::vector<SetID>& ids)
{
    // Every set in one read: a catalog holds a few hundred, and one statement beats one per goal.
    const std::unordered_set<SetID> listed(ids.begin(), ids.end());
    // The whole catalog is read even when ids is empty; the filter below then leaves nothing.
    // Duplicate ids collapse in the lookup set and unknown ones match nothing: ids {A, A, X}
    // against a catalog of A and B give just A.
    std::vector<ExpansionSet> sets = m_facade->catalog()->allSets();
    std::erase_if(sets, [&listed](const ExpansionSet& set) { return !listed.contains(set.id); });
    return sets;
}

std::vector<SetCompletionSummary> FacadeWishlistTrackedRepository::setCompletionSummaries(const std::vector<SetID>& ids)
{
    return CollectionProgressStore(*m_database).setCompletionSummaries(ids);
}

void FacadeWishlistTrackedRepository::deleteWishlistItem(const WishlistItemID& id, bool enqueueSync)
{
    m_facade->wishlist()->deleteWishlistItem(id, enqueueSync);
}

void FacadeWishlistTrackedRepository::deleteSetGoal(const SetID& setID, bool enqueueSync)
{
    m_facade->collectionAnalytics()->deleteSetGoal(setID, enqueueSync);
}

void FacadeWishlistTrackedRepository::persistPageSize(std::int64_t size)
{
    PaginationPreference::persist(size, *m_facade->settings());
}

} // namespace tessavane
