#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_index_rebuild.h"
#include "data/stores/collection/collection_store.h"
#include "models/collection/collection_activity.h"
#include "models/collection/collection_item.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessavane {

// New copies written as insertCollectionItem writes each, inside the caller's write transaction, without a savepoint
// per copy: a copy's own rows at once, and what the copies share (stacks, full-text rows, activity with its sync
// records, the copies' sync records, the variant queue) by set when the batch is flushed. Flush it before the
// transaction commits.
class CollectionInsertBatch {
public:
    // Throws std::logic_error outside a transaction. `expectedCopies` large against the copies stored sets the
    // table's secondary indexes aside until the first flush. `options` as insertCollectionItem takes them: quiet
    // copies (a peer's, say) get no activity, sync records or queued favourite change.
    CollectionInsertBatch(SQLiteDatabase& database, CollectionActivitySource source, std::size_t expectedCopies = 0,
                          CollectionWriteOptions options = {});
    CollectionInsertBatch(const CollectionInsertBatch&) = delete;
    CollectionInsertBatch& operator=(const CollectionInsertBatch&) = delete;

    // The copy's row, valuation and favourite. What the copy itself gets wrong (a quantity or price out of range, a
    // reference the store refuses) throws before any of its rows is written; any later failure throws
    // AppError::database, since the copy's row is already in place. False, with nothing written, when its capture
    // was already committed.
    [[nodiscard]] bool insert(const CollectionItem& item);
    // Whether the copy was inserted since the last flush.
    bool holds(const CollectionItemID& id) const;
    // Adds to the quantity of a copy the batch holds, with its "quantityIncreased" activity; the row takes the sum
    // once, when the batch is flushed. A sum outside the stored range throws AppError::validation and changes nothing.
    void addQuantity(const CollectionItemID& id, std::int64_t by);
    // Copies inserted since the last write of what they share.
    std::size_t size() const { return m_ids.size(); }
    // Writes what the inserted copies still lack, leaving the indexes set aside: a long batch written in slices
    // holds one slice's copies at a time. The batch is empty afterwards.
    void writeHeld();
    // Creates any indexes set aside again, then writes what the inserted copies still lack; the batch is empty
    // afterwards.
    void flush();

private:
    void writeAddedQuantities();

    SQLiteDatabase& m_db;
    CollectionStore m_store;
    CollectionActivitySource m_source;
    CollectionWriteOptions m_options;
    CollectionIndexRebuild m_indexes;
    std::vector<CollectionItemID> m_ids;
    // Each held copy's quantity, and whether something was added to it since its row was written.
    std::unordered_map<std::string, std::pair<std::int64_t, bool>> m_held;
    std::vector<CollectionActivityEntry> m_activities;
    std::vector<CardID> m_cards;
    std::unordered_set<std::string> m_cardsSeen;
};

} // namespace tessavane
