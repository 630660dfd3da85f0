#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/expansion_set.h"
#include "models/settings/app_settings.h"
#include "models/collection_progress/set_completion_summary.h"
#include "models/collection_progress/set_goal.h"
#include "models/wishlist/wishlist_item.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tessavane {

class SQLiteCardRepository;
class SQLiteDatabase;

// What the wishlist page reads and changes. Blocking calls that throw the database errors; the page makes them on
// worker threads.
class WishlistTrackedRepository {
public:
    virtual ~WishlistTrackedRepository() = default;

    virtual AppSettings loadSettings() = 0;
    // High, medium, then any other priority; newest first within each.
    virtual std::vector<WishlistItem> wishlistItems() = 0;
    // The entries from `offset` on, at most `limit` of them, in that order, with the number of all entries.
    virtual WishlistItemsPage wishlistItemsPage(std::int64_t offset, std::int64_t limit) = 0;
    // Goal priority descending, then set name.
    virtual std::vector<SetGoal> setGoals() = 0;
    // The records of the listed sets the catalog holds, with the user's set overrides applied; in no given order.
    virtual std::vector<ExpansionSet> sets(const std::vector<SetID>& ids) = 0;
    // The completion of each listed set the catalog holds, read in one statement; in no given order.
    virtual std::vector<SetCompletionSummary> setCompletionSummaries(const std::vector<SetID>& ids) = 0;
    virtual void deleteWishlistItem(const WishlistItemID& id, bool enqueueSync) = 0;
    virtual void deleteSetGoal(const SetID& setID, bool enqueueSync) = 0;
    // Stores the page size only when it changes; failures are swallowed.
    virtual void persistPageSize(std::int64_t size) = 0;
};

// The reads and deletes over the repository facade and the wishlist store of its database.
class FacadeWishlistTrackedRepository final : public WishlistTrackedRepository {
public:
    FacadeWishlistTrackedRepository(std::shared_ptr<SQLiteCardRepository> facade,
                                    std::shared_ptr<SQLiteDatabase> database);

    AppSettings loadSettings() override;
    std::vector<WishlistItem> wishlistItems() override;
    WishlistItemsPage wishlistItemsPage(std::int64_t offset, std::int64_t limit) override;
    std::vector<SetGoal> setGoals() override;
    std::vector<ExpansionSet> sets(const std::vector<SetID>& ids) override;
    std::vector<SetCompletionSummary> setCompletionSummaries(const std::vector<SetID>& ids) override;
    void deleteWishlistItem(const WishlistItemID& id, bool enqueueSync) override;
    void deleteSetGoal(const SetID& setID, bool enqueueSync) override;
    void persistPageSize(std::int64_t size) override;

private:
    std::shared_ptr<SQLiteCardRepository> m_facade;
    std::shared_ptr<SQLiteDatabase> m_database;
};

} // namespace tessavane
