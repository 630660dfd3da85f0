#include "domain/services/wishlist/wishlist_tracked_repository.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "domain/services/collection/pagination_preference.h"

#include <utility>

namespace tessavane {

FacadeWishlistTrackedRepository::FacadeWishlistTrackedRepository(std::shared_ptr<SQLiteCardRepository> facade,
                                                                 std::shared_ptr<SQLiteDatabase> database)
    : m_facade(std::move(facade))
    , m_database(std::move(database))
{
}

AppSettings FacadeWishlistTrackedRepository::loadSettings()
{
    return m_facade->load();
}

std::vector<WishlistItem> FacadeWishlistTrackedRepository::wishlistItems()
{
    return WishlistStore(*m_database).wishlistItems();
}

std::vector<SetGoal> FacadeWishlistTrackedRepository::setGoals()
{
    return m_facade->setGoals();
}

std::optional<ExpansionSet> FacadeWishlistTrackedRepository::set(const SetID& id)
{
    return m_facade->set(id);
}

std::optional<SetCompletionSummary> FacadeWishlistTrackedRepository::setCompletionSummary(const SetID& setID)
{
    return m_facade->setCompletion(setID);
}

void FacadeWishlistTrackedRepository::deleteWishlistItem(const WishlistItemID& id, bool enqueueSync)
{
    m_facade->deleteWishlistItem(id, enqueueSync);
}

void FacadeWishlistTrackedRepository::deleteSetGoal(const SetID& setID, bool enqueueSync)
{
    m_facade->deleteSetGoal(setID, enqueueSync);
}

void FacadeWishlistTrackedRepository::persistPageSize(std::int64_t size)
{
    PaginationPreference::persist(size, *m_facade);
}

} // namespace tessavane
