/*
 * Serves the wishlist repository interface from lists in memory and lets a test hold a read
 * halfway. The lists, the failure switches and the stored page size are used under one mutex,
 * while a second mutex and a condition variable serve only the hold. A held read has already
 * copied its list and given up the first mutex, so deletes and other reads go on while it waits.
 * The two functions at the end build numbered entries that tests can make again and compare by id.
 */
#pragma once

#include "foundation/paging/page_window.h"
#include "models/collection_progress/tracked_set_progress.h"
#include "services/wishlist/wishlist_tracked_repository.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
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
        // Counted before the failure check, so a read that throws counts as well.
        ++wishlistReads;
        std::vector<WishlistItem> read;
        {
            // The scope ends the lock before the hold. If the mutex were kept while waiting, a
            // delete made in the meantime would block until the release.
            std::lock_guard lock(mutex);
            if (failWishlist) {
                throw std::runtime_error("wishlist");
            }
            read = items;
        }
        // The exchange clears the switch, so one read is held and the next passes. A read that
        // fails has thrown before this point and leaves the switch set.
        if (holdNextWholeRead.exchange(false)) {
            holdRead();
        }
        return read;
    }
    WishlistItemsPage wishlistItemsPage(std::int64_t offset, std::int64_t limit) override
    {
        ++pageReads;
        std::lock_guard lock(mutex);
        if (failWishlist) {
            throw std::runtime_error("wishlist");
        }
        WishlistItemsPage page;
        page.totalCount = static_cast<std::int64_t>(items.size());
        // Both ends are clamped to the list. With 60 entries, offset 50 and limit 25, start is 50
        // and end falls from 75 to 60, giving 10 entries; an offset past the end gives an empty
        // page that still carries the full total.
        const auto start = std::clamp<std::int64_t>(offset, 0, page.totalCount);
        const auto end = std::clamp<std::int64_t>(start + limit, start, page.totalCount);
        page.items.assign(items.begin() + start, items.begin() + end);
        return page;
    }
    // Lets the held read return the entries it took before it was held.
    void releaseHeldRead()
    {
        // The flag stays true from here on, so a release that comes before the hold is not lost
        // and later holds return at once.
        std::lock_guard lock(gateMutex);
        heldReadReleased = true;
        gate.notify_all();
    }
    std::vector<SetGoal> setGoals() override
    {
        // The number is taken once, on entry, so reads running at the same time each compare their
        // own number below.
        const int number = ++goalReads;
        std::vector<SetGoal> read;
        {
            std::lock_guard lock(mutex);
            if (failGoals) {
                throw std::runtime_error("goals");
            }
            read = goals;
        }
        if (number == holdGoalsReadNumber) {
            holdRead();
        }
        return read;
    }
    std::vector<ExpansionSet> sets(const std::vector<SetID>& ids) override
    {
        std::lock_guard lock(mutex);
        return listed(catalogSets, ids, [](const ExpansionSet& set) { return set.id; });
    }
    std::vector<SetCompletionSummary> setCompletionSummaries(const std::vector<SetID>& ids) override
    {
        std::lock_guard lock(mutex);
        return listed(completions, ids, [](const SetCompletionSummary& completion) { return completion.setID; });
    }
    void deleteWishlistItem(const WishlistItemID& id, bool enqueueSync) override
    {
        std::lock_guard lock(mutex);
        if (failDeletes) {
            throw std::runtime_error("delete");
        }
        // Recorded once the failure check has passed, even when no entry has this id.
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
        // A size that is not offered is stored as the default. A write is counted only when the
        // stored value changes: asking for 50 twice, starting from 25, counts one.
        const std::int64_t stored = offered ? size : PageWindow::defaultPageSize;
        if (stored != storedPageSize) {
            storedPageSize = stored;
            ++pageSizeWrites;
        }
    }

    std::mutex mutex;
    std::vector<WishlistItem> items;
    std::vector<SetGoal> goals;
    std::vector<ExpansionSet> catalogSets;
    std::vector<SetCompletionSummary> completions;
    std::int64_t storedPageSize = 25;
    int pageSizeWrites = 0;
    bool failSettings = false;
    bool failWishlist = false;
    bool failGoals = false;
    bool failDeletes = false;
    bool lastEnqueueSync = false;
    std::atomic<int> wishlistReads = 0;
    std::atomic<int> pageReads = 0;
    // The next whole read takes its copy of the entries, then waits for releaseHeldRead(): a read that is stale by
    // the time it returns.
    std::atomic<bool> holdNextWholeRead = false;
    // The goals read of this number (from 1) is held the same way.
    std::atomic<int> holdGoalsReadNumber = 0;
    // Set by a held wishlist read or a held goals read alike, and not cleared afterwards. It is
    // atomic so that a test can poll it without a lock.
    std::atomic<bool> wholeReadHeld = false;
    std::atomic<int> goalReads = 0;

private:
    void holdRead()
    {
        std::unique_lock lock(gateMutex);
        wholeReadHeld = true;
        // The wait gives up gateMutex, which lets releaseHeldRead() take it; the condition covers
        // both early wakeups and a release that has already happened.
        gate.wait(lock, [this] { return heldReadReleased; });
    }

    std::mutex gateMutex;
    std::condition_variable gate;
    bool heldReadReleased = false;

    // Keeps the order of the stored entries, not that of the ids. An id without an entry is left
    // out, and a repeated id does not repeat its entry.
    template <typename Entry, typename Key>
    static std::vector<Entry> listed(const std::vector<Entry>& entries, const std::vector<SetID>& ids, Key key)
    {
        std::vector<Entry> found;
        std::copy_if(entries.begin(), entries.end(), std::back_inserter(found),
                     [&](const Entry& entry) { return std::find(ids.begin(), ids.end(), key(entry)) != ids.end(); });
        return found;
    }
};

// The same index gives the same id, so wishlistItem(25).id finds the entry that was added as
// number 25.
inline WishlistItem wishlistItem(int index)
{
    WishlistItem item;
    item.id = WishlistItemID("wish-" + std::to_string(index));
    item.cardID = CardID("card.tcgdex.base1-" + std::to_string(index));
    item.cardName = "Card " + std::to_string(index);
    item.setName = "Base";
    return item;
}

// Only the goal is made. The set it names is not in catalogSets unless a test adds it there.
inline SetGoal setGoal(int index)
{
    SetGoal goal;
    goal.id = SetGoalID("goal-" + std::to_string(index));
    goal.setID = SetID("set.tcgdex.s" + std::to_string(index));
    goal.setName = "Set " + std::to_string(index);
    return goal;
}

} // namespace tessavane::testing
