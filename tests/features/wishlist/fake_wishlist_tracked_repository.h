#pragma once

#include "domain/models/tracked_sets/tracked_set_progress.h"
#include "domain/services/wishlist/wishlist_tracked_repository.h"
#include "foundation/paging/page_window.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace tessavane::testing {

// The wishlist page's reads and deletes over lists in memory, with switches that make each one fail. Any thread.
class FakeWishlistTrackedRepository final : public WishlistTrackedRepository {
public:
    AppSettings loadSettings() override
    {
        std::lock_guard lock(mutex);
        if (failSettings) {
            throw std::runtime_error("settings");
        }
        AppSettings settings;
        settings.itemsPerPage = storedPageSize;
        return settings;
    }
    std::vector<WishlistItem> wishlistItems() override
    {
        ++wishlistReads;
        std::lock_guard lock(mutex);
        if (failWishlist) {
            throw std::runtime_error("wishlist");
        }
        return items;
    }
    std::vector<SetGoal> setGoals() override
    {
        ++goalReads;
        std::lock_guard lock(mutex);
        if (failGoals) {
            throw std::runtime_error("goals");
        }
        return goals;
    }
    std::optional<ExpansionSet> set(const SetID& id) override
    {
        std::lock_guard lock(mutex);
        for (const ExpansionSet& entry : sets) {
            if (entry.id == id) {
                return entry;
            }
        }
        return std::nullopt;
    }
    std::optional<SetCompletionSummary> setCompletionSummary(const SetID&) override { return std::nullopt; }
    void deleteWishlistItem(const WishlistItemID& id, bool enqueueSync) override
    {
        std::lock_guard lock(mutex);
        if (failDeletes) {
            throw std::runtime_error("delete");
        }
        lastEnqueueSync = enqueueSync;
        std::erase_if(items, [&id](const WishlistItem& item) { return item.id == id; });
    }
    void deleteSetGoal(const SetID& setID, bool enqueueSync) override
    {
        std::lock_guard lock(mutex);
        if (failDeletes) {
            throw std::runtime_error("delete");
        }
        lastEnqueueSync = enqueueSync;
        std::erase_if(goals, [&setID](const SetGoal& goal) { return goal.setID == setID; });
    }
    void persistPageSize(std::int64_t size) override
    {
        std::lock_guard lock(mutex);
        const auto& options = PageWindow::pageSizeOptions;
        const bool offered = std::find(options.begin(), options.end(), size) != options.end();
        const std::int64_t stored = offered ? size : PageWindow::defaultPageSize;
        if (stored != storedPageSize) {
            storedPageSize = stored;
            ++pageSizeWrites;
        }
    }

    std::mutex mutex;
    std::vector<WishlistItem> items;
    std::vector<SetGoal> goals;
    std::vector<ExpansionSet> sets;
    std::int64_t storedPageSize = 25;
    int pageSizeWrites = 0;
    bool failSettings = false;
    bool failWishlist = false;
    bool failGoals = false;
    bool failDeletes = false;
    bool lastEnqueueSync = false;
    std::atomic<int> wishlistReads = 0;
    std::atomic<int> goalReads = 0;
};

inline WishlistItem wishlistItem(int index)
{
    WishlistItem item;
    item.id = WishlistItemID("wish-" + std::to_string(index));
    item.cardID = CardID("card.tcgdex.base1-" + std::to_string(index));
    item.cardName = "Card " + std::to_string(index);
    item.setName = "Base";
    return item;
}

inline SetGoal setGoal(int index)
{
    SetGoal goal;
    goal.id = SetGoalID("goal-" + std::to_string(index));
    goal.setID = SetID("set.tcgdex.s" + std::to_string(index));
    goal.setName = "Set " + std::to_string(index);
    return goal;
}

} // namespace tessavane::testing
