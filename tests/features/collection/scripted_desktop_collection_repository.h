/*
 * Stands in for the collection page's repository with data held in memory, so tests can script
 * answers, failures and delays and then read back what was asked and written. One mutex guards the
 * script and the logs: public methods take it, and the private helpers count on it being held,
 * apart from read and chunkWrite, which lock for themselves. Most reads pass through read, which
 * logs, may wait and may fail, while batch writes pass through chunkWrite, which can be set to
 * fail after a number of chunks. Writes change the scripted records, so later browses see their
 * effect.
 */
#pragma once

#include "data/repositories/desktop_collection_repository.h"
#include "support/held_workers.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane::testing {

// Copy `number` of card `number` ("item-7" of "card-7", named "Card 7"), one of it.
inline CollectionItemRecord numberedRecord(int number)
{
    // Item and card ids share the number, so a test can get from a copy to its card without a
    // lookup.
    CollectionItemRecord made;
    made.item.id = CollectionItemID("item-" + std::to_string(number));
    made.item.cardID = CardID("card-" + std::to_string(number));
    made.item.quantity = 1;
    made.cardName = "Card " + std::to_string(number);
    return made;
}

// Copies 1 to `count`.
inline std::vector<CollectionItemRecord> numberedRecords(int count)
{
    std::vector<CollectionItemRecord> made;
    for (int number = 1; number <= count; ++number) {
        made.push_back(numberedRecord(number));
    }
    return made;
}

// The collection page's repository answered from an in-memory list of copies; safe from worker threads. Browses
// match the query's text against card names and honour offset and limit. Any call can be made to fail, the next
// count can be held until the test releases it, and every call is logged by name.
class ScriptedDesktopCollectionRepository final : public DesktopCollectionRepository {
public:
    struct Script {
        std::vector<CollectionItemRecord> records;
        AppSettings settings;
        std::vector<ExpansionSet> sets;
        std::vector<Condition> conditions;
        std::vector<CollectionLocation> locations;
        std::vector<CollectionTypeCount> typeCounts;
        std::optional<CatalogCardDetail> card;
        // Names of the calls that throw ("browseCount", "browse", "settings", ...).
        std::set<std::string> failing;
        // Fails the write of this many chunks before failing; -1 never.
        int chunkWritesBeforeFailure = -1;
        // The copies' photo files by item id.
        std::map<std::string, std::vector<std::uint8_t>> photos;
    };

    ~ScriptedDesktopCollectionRepository() override { release(); }

    // The change runs with the mutex held, so it must work on the script it is given and not call
    // back into this repository, whose mutex is not recursive.
    void edit(const std::function<void(Script&)>& change)
    {
        const std::lock_guard lock(m_mutex);
        change(m_script);
    }
    std::vector<std::string> calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::int64_t count(const std::string& name) const
    {
        const std::lock_guard lock(m_mutex);
        return std::count(m_calls.begin(), m_calls.end(), name);
    }
    std::vector<CollectionQuery> browseQueries() const
    {
        const std::lock_guard lock(m_mutex);
        return m_browseQueries;
    }
    // The next call of that name ("browseCount", "typeCounts", ...) waits until `release`.
    void holdNext(std::string call)
    {
        const std::lock_guard lock(m_mutex);
        m_heldCall = std::move(call);
        m_holdReleased = false;
    }
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            // Clearing the name also cancels a hold that no call has reached yet, so a later call
            // of that name runs straight through.
            m_heldCall.clear();
            m_holdReleased = true;
        }
        m_released.notify_all();
    }
    // The writes and their arguments, one text per call.
    std::vector<std::string> writes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_writes;
    }

    AppSettings settings() override
    {
        return read("settings", [&] { return m_script.settings; });
    }
    std::vector<ExpansionSet> allSets() override
    {
        return read("allSets", [&] { return m_script.sets; });
    }
    std::vector<Condition> conditions() override
    {
        return read("conditions", [&] { return m_script.conditions; });
    }
    std::vector<CollectionLocation> locations() override
    {
        return read("locations", [&] { return m_script.locations; });
    }
    std::int64_t browseCount(const CollectionQuery& query) override
    {
        // Counts the matches without regard to offset and limit, so it gives the full total while
        // browse returns one page of it.
        return read("browseCount", [&] { return static_cast<std::int64_t>(matching(query).size()); });
    }
    std::vector<CollectionItemRecord> browse(const CollectionQuery& query) override
    {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back("browse");
        // The query is recorded before the scripted failure, so a browse that throws still shows
        // up in both logs.
        m_browseQueries.push_back(query);
        fail("browse");
        const auto all = matching(query);
        // Both ends are clamped to the number of matches. With 5 matches, offset 4 and limit 3
        // give start 4 and end 5, so one record, and offset 10 gives an empty page.
        const auto start = std::min<std::size_t>(static_cast<std::size_t>(query.offset), all.size());
        const auto end = std::min<std::size_t>(start + static_cast<std::size_t>(query.limit), all.size());
        return {all.begin() + static_cast<std::ptrdiff_t>(start), all.begin() + static_cast<std::ptrdiff_t>(end)};
    }
    std::vector<CollectionTypeCount> typeCounts() override
    {
        return read("typeCounts", [&] { return m_script.typeCounts; });
    }
    std::optional<CatalogCardDetail> card(const CardID&) override
    {
        return read("card", [&] { return m_script.card; });
    }

    // The batch form counts as one chunk and logs the number of cards, such as "favorite 3 on".
    void setCardFavorite(const std::vector<CardID>& cardIDs, bool isFavorite) override
    {
        chunkWrite("favorite", join(cardIDs) + (isFavorite ? " on" : " off"), [&] {
            for (const auto& id : cardIDs) {
                applyFavorite(id, isFavorite);
            }
        });
    }
    // The single-card form logs the card's id under its own name, which lets a test tell a restore
    // from the batch write. It bypasses chunkWrite, so a scripted chunk failure does not stop it.
    void setCardFavorite(const CardID& cardID, bool isFavorite) override
    {
        const std::lock_guard lock(m_mutex);
        m_writes.push_back("restoreFavorite " + cardID.rawValue() + (isFavorite ? " on" : " off"));
        applyFavorite(cardID, isFavorite);
    }
    // Replaces flag and notes together, so passing no notes clears the earlier ones.
    void setForTrade(const CollectionItemID& id, bool isForTrade, const std::optional<std::string>& notes) override
    {
        const std::lock_guard lock(m_mutex);
        m_writes.push_back("trade " + id.rawValue());
        eachItem(id, [&](CollectionItem& item) {
            item.isForTrade = isForTrade;
            item.tradeNotes = notes;
        });
    }
    void setForSale(const CollectionItemID& id, bool isForSale, const std::optional<Decimal>& askingPrice,
                    const std::optional<std::string>& notes) override
    {
        const std::lock_guard lock(m_mutex);
        m_writes.push_back("sale " + id.rawValue());
        eachItem(id, [&](CollectionItem& item) {
            item.isForSale = isForSale;
            item.askingPrice = askingPrice;
            item.saleNotes = notes;
        });
    }
    // Location, page and slot are overwritten together for each copy, so an empty page or slot
    // removes the old one. The log holds only the number of ids, as in "move 2".
    void move(const std::vector<CollectionItemID>& ids, const std::optional<LocationID>& locationID,
              std::optional<std::int64_t> page, std::optional<std::int64_t> slot) override
    {
        chunkWrite("move", join(ids), [&] {
            for (const auto& id : ids) {
                eachItem(id, [&](CollectionItem& item) {
                    item.locationID = locationID;
                    item.page = page;
                    item.slot = slot;
                });
            }
        });
    }
    // Puts one copy back at a given place. It is logged with its id as "restoreMove item-7" and is
    // not subject to the chunk limit.
    void move(const CollectionItemID& id, const std::optional<LocationID>& locationID, std::optional<std::int64_t> page,
              std::optional<std::int64_t> slot) override
    {
        const std::lock_guard lock(m_mutex);
        m_writes.push_back("restoreMove " + id.rawValue());
        eachItem(id, [&](CollectionItem& item) {
            item.locationID = locationID;
            item.page = page;
            item.slot = slot;
        });
    }
    // Keeps each removed record, so a restore puts back exactly what was there.
    std::vector<RemovedCollectionItem> removeItems(const std::vector<CollectionItemID>& ids) override
    {
        std::vector<RemovedCollectionItem> removed;
        // If the chunk is set to fail, chunkWrite throws before the records are touched, so
        // nothing is removed. Ids without a record are skipped and do not appear in the result.
        chunkWrite("delete", join(ids), [&] {
            std::erase_if(m_script.records, [&](const CollectionItemRecord& record) {
                if (std::find(ids.begin(), ids.end(), record.id()) == ids.end()) {
                    return false;
                }
                // The full record is kept by item id because the returned value carries only id,
                // card and quantity here, too little to rebuild the copy from.
                m_removedRecords[record.id().rawValue()] = record;
                RemovedCollectionItem taken;
                taken.id = record.id();
                taken.cardID = record.item.cardID;
                taken.quantity = record.item.quantity;
                removed.push_back(std::move(taken));
                return true;
            });
        });
        return removed;
    }
    // Removing a copy leaves its photo in the script, so the file can still be read here until
    // removePhotoFile erases it.
    std::optional<std::vector<std::uint8_t>> photoFile(const RemovedCollectionItem& removed) override
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_script.photos.find(removed.id.rawValue());
        return found == m_script.photos.end() ? std::nullopt : std::optional(found->second);
    }
    void removePhotoFile(const RemovedCollectionItem& removed) override
    {
        const std::lock_guard lock(m_mutex);
        m_writes.push_back("photo " + removed.id.rawValue());
        m_script.photos.erase(removed.id.rawValue());
    }
    void restoreItem(const RemovedCollectionItem& removed) override
    {
        const std::lock_guard lock(m_mutex);
        m_writes.push_back("restore " + removed.id.rawValue());
        // Logged before it can fail, so writes shows the attempt even when the record does not
        // come back.
        fail("restore " + removed.id.rawValue());
        // Works only for a copy removed earlier through removeItems, as the lookup throws for an
        // unknown id. The record goes to the end of the list, so the order can differ from before
        // the removal.
        m_script.records.push_back(m_removedRecords.at(removed.id.rawValue()));
        // The photo comes back only if the caller put it into the removed item, since removeItems
        // does not fill it in.
        if (removed.photo) {
            m_script.photos[removed.id.rawValue()] = *removed.photo;
        }
    }

private:
    template <typename Read> auto read(const std::string& name, Read value) -> decltype(value())
    {
        std::unique_lock lock(m_mutex);
        m_calls.push_back(name);
        if (!m_heldCall.empty() && m_heldCall == name) {
            // The hold is used up before waiting, so a second call of the same name passes while
            // the first is still held.
            m_heldCall.clear();
            waitOutsideThePool(m_released, lock, [&] { return m_holdReleased; });
        }
        // Failure and value are both worked out after the wait, so edits made while the call was
        // held decide its outcome.
        fail(name);
        return value();
    }
    void fail(const std::string& name) const
    {
        if (m_script.failing.contains(name)) {
            throw std::runtime_error(name + " failed");
        }
    }
    template <typename Write> void chunkWrite(const std::string& name, const std::string& arguments, Write write)
    {
        const std::lock_guard lock(m_mutex);
        // Checked before logging and writing, so a failed chunk leaves no entry in writes and no
        // changed record. A value of -1 passes both tests and never counts down.
        if (m_script.chunkWritesBeforeFailure == 0) {
            throw std::runtime_error(name + " failed");
        }
        if (m_script.chunkWritesBeforeFailure > 0) {
            --m_script.chunkWritesBeforeFailure;
        }
        m_writes.push_back(name + " " + arguments);
        write();
    }
    // Despite taking the ids, this gives only how many there are: three ids become "3".
    template <typename ID> static std::string join(const std::vector<ID>& ids) { return std::to_string(ids.size()); }
    void applyFavorite(const CardID& cardID, bool isFavorite)
    {
        // Favourites belong to the card, so every copy of it is updated, not just the first one
        // found.
        for (auto& record : m_script.records) {
            if (record.item.cardID == cardID) {
                record.ownedCardFavorite = isFavorite;
            }
        }
    }
    void eachItem(const CollectionItemID& id, const std::function<void(CollectionItem&)>& change)
    {
        for (auto& record : m_script.records) {
            if (record.id() == id) {
                change(record.item);
            }
        }
    }
    // The caller must already hold the mutex. Empty text matches every record, otherwise the name
    // must contain the text with the same case, so "Card 1" finds both "Card 1" and "Card 10".
    std::vector<CollectionItemRecord> matching(const CollectionQuery& query) const
    {
        std::vector<CollectionItemRecord> found;
        for (const auto& record : m_script.records) {
            if (query.text.empty() || record.cardName.find(query.text) != std::string::npos) {
                found.push_back(record);
            }
        }
        return found;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    Script m_script;
    // Entries stay after a restore, and removing the same copy again overwrites its entry with the
    // newer state.
    std::map<std::string, CollectionItemRecord> m_removedRecords;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_writes;
    std::vector<CollectionQuery> m_browseQueries;
    std::string m_heldCall;
    // The condition a held call waits on. holdNext resets it, so an earlier release does not let
    // the next held call through.
    bool m_holdReleased = false;
};

} // namespace tessavane::testing
