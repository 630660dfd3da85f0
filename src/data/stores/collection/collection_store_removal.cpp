/*
 * Deletes owned copies so that the deletion can be undone. Before a copy goes, its rows and those
 * that go with it are read whole, and rows that merely point at it are noted by id. Restoring
 * inserts the saved rows in the order they were read, sets the noted links again where they are
 * still free, and then redoes what is derived from the copy: its search row, its stack, an
 * activity entry and the sync records. The snapshot has to be complete before the delete runs,
 * because afterwards the links and cascaded rows can no longer be found.
 */
#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "foundation/errors/app_error.h"

#include <map>
#include <string>
#include <vector>

namespace tessavane {

namespace {

// The rows that go with an owned copy when it is deleted (its photo's, its own, and those its foreign keys cascade to),
// in the order they are written back: a row names only rows before it.
struct DependentRows {
    const char* table;
    const char* select;
};

// Each select takes the item id as its single parameter, so removalOf can use one binder for the
// whole table; the photo query needs the id twice and therefore writes it as ?1. The image, region
// and defect queries find their rows through condition_analysis_runs, so those runs must still
// exist when they are read.
constexpr DependentRows dependentRows[] = {
    // The copy's photo row goes with it unless another copy shows it; the copy's row names it.
    {"card_images", "SELECT * FROM card_images WHERE kind = 'collectionPhoto' AND id = (SELECT user_photo_image_id "
                    "FROM collection_items WHERE id = ?1) AND NOT EXISTS (SELECT 1 FROM collection_items WHERE "
                    "user_photo_image_id = card_images.id AND id != ?1);"},
    {"collection_items", "SELECT * FROM collection_items WHERE id = ?;"},
    {"collection_item_valuations", "SELECT * FROM collection_item_valuations WHERE collection_item_id = ?;"},
    {"collection_quantity_events", "SELECT * FROM collection_quantity_events WHERE collection_item_id = ?;"},
    {"condition_analysis_runs", "SELECT * FROM condition_analysis_runs WHERE collection_item_id = ?;"},
    {"condition_analysis_images", "SELECT * FROM condition_analysis_images WHERE analysis_id IN "
                                  "(SELECT id FROM condition_analysis_runs WHERE collection_item_id = ?);"},
    {"condition_analysis_regions", "SELECT * FROM condition_analysis_regions WHERE analysis_id IN "
                                   "(SELECT id FROM condition_analysis_runs WHERE collection_item_id = ?);"},
    {"condition_analysis_defects", "SELECT * FROM condition_analysis_defects WHERE analysis_id IN "
                                   "(SELECT id FROM condition_analysis_runs WHERE collection_item_id = ?);"},
};

// Finds the column by name, since the rows come from SELECT * and positions follow the table's
// definition. A column that is absent and a value that is not text (NULL, a number) both give
// nullopt.
std::optional<std::string> textColumn(const SQLiteRowValues& row, std::string_view name)
{
    for (std::size_t index = 0; index < row.columns.size() && index < row.values.size(); ++index) {
        if (row.columns[index] == name) {
            const auto* text = std::get_if<std::string>(&row.values[index]);
            return text ? std::optional(*text) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::map<std::string, std::string> quantityValues(std::int64_t quantity)
{
    return {{"quantity", std::to_string(quantity)}};
}

} // namespace

// Only reads, so it must run ahead of deleteCollectionItem within the same transaction. If no
// table holds anything for the id, rows stays empty, which restoreRemovedCollectionItem answers
// with notFound.
RemovedCollectionItem CollectionStore::removalOf(const CollectionItemID& id)
{
    const auto bindID = [&](SQLiteStatement& s) { bindAll(s, id.rawValue()); };
    const auto ids = [](SQLiteStatement& row) { return row.string(0); };
    RemovedCollectionItem removal;
    removal.id = id;
    // Kept beside the raw rows because the activity entry written on restore needs both values in
    // typed form.
    if (const auto item = collectionItem(id)) {
        removal.cardID = item->cardID;
        removal.quantity = item->quantity;
    }
    for (const auto& dependent : dependentRows) {
        for (auto& row : m_db.query(dependent.select, bindID, SQLiteRowValues::read)) {
            removal.rows.push_back({dependent.table, std::move(row)});
        }
    }
    // Scans and deck cards are not saved whole, only by id: on restore they are updated, not
    // inserted.
    removal.scanIDs = m_db.query("SELECT id FROM scan_history WHERE collection_item_id = ?;", bindID, ids);
    removal.deckCardIDs =
        m_db.query("SELECT id FROM battle_deck_cards WHERE allocated_collection_item_id = ?;", bindID, ids);
    // Only conflicts open at this moment are noted, so a restore does not reopen one that was
    // settled earlier.
    removal.conflictIDs = m_db.query("SELECT id FROM sync_conflicts WHERE entity_type = 'collectionItem' AND "
                                     "entity_id = ? AND resolution = 'unresolved';",
                                     bindID, ids);
    return removal;
}

std::vector<RemovedCollectionItem> CollectionStore::removeCollectionItems(const std::vector<CollectionItemID>& ids)
{
    std::vector<RemovedCollectionItem> removed;
    if (ids.empty()) {
        return removed;
    }
    const auto lock = m_db.exclusiveAccess();
    // One transaction spans the whole batch, so an exception on a later copy also undoes the
    // deletions before it.
    m_db.transaction([&] {
        for (const auto& id : ids) {
            auto removal = removalOf(id);
            // The photo path is known only from the delete itself, so it is added to a snapshot
            // already taken.
            removal.photoPath = deleteCollectionItem(id, true, CollectionActivitySource::manual);
            removed.push_back(std::move(removal));
        }
    });
    return removed;
}

void CollectionStore::restoreRemovedCollectionItem(const RemovedCollectionItem& removed)
{
    if (removed.rows.empty()) {
        throw AppError::notFound("collection item");
    }
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        // Goes front to back: the photo precedes the copy that names it, and the copy precedes its
        // valuations, events and analysis runs.
        for (const auto& [table, row] : removed.rows) {
            m_db.run(row.insertSQL(table), [&row](SQLiteStatement& s) { row.bindValues(s); });
        }
        // Only links nothing else has taken meanwhile come back.
        const auto relink = [&](const std::string& sql, const std::vector<std::string>& rowIDs) {
            // With no ids there is nothing to link, so no statement is run.
            if (!rowIDs.empty()) {
                // The text passed in ends at "IN ", where the list is appended. The item id is the
                // first parameter in each of the three statements, though the conflicts statement
                // compares it where the other two assign it.
                m_db.run(sql + std::string(SQLiteInList::sql) + ";",
                         [&](SQLiteStatement& s) { bindAll(s, removed.id.rawValue(), SQLiteInList(rowIDs)); });
            }
        };
        relink("UPDATE scan_history SET collection_item_id = ? WHERE collection_item_id IS NULL AND id IN ",
               removed.scanIDs);
        relink("UPDATE battle_deck_cards SET allocated_collection_item_id = ? WHERE allocated_collection_item_id IS "
               "NULL AND id IN ",
               removed.deckCardIDs);
        relink("UPDATE sync_conflicts SET resolution = 'unresolved', resolved_at = NULL WHERE entity_id = ? AND "
               "resolution = 'supersededByDeletion' AND id IN ",
               removed.conflictIDs);
        // Both calls read the copy from collection_items, so they follow the inserts.
        // joinCollectionStack adds to the stack and must run once per restore: a stack of quantity
        // 3 that regains a copy of quantity 2 becomes 5, and a second call would make it 7.
        reindexCollectionItem(removed.id);
        joinCollectionStack(removed.id);
        CollectionActivityRecorder(m_db).recordCollectionActivity(
            CollectionActivityEntry{
                .itemID = removed.id,
                .cardID = removed.cardID,
                .eventType = CollectionActivityType::restored,
                .quantityDelta = removed.quantity,
                .newValues = quantityValues(removed.quantity),
                .source = CollectionActivitySource::manual,
            },
            true);
        // A live record of a higher version than the delete record supersedes it, the photo's as the copy's.
        CollectionSyncRecordStore sync(m_db);
        for (const auto& [table, row] : removed.rows) {
            if (table == "card_images") {
                if (const auto imageID = textColumn(row, "id")) {
                    sync.enqueuePersonalImageChange(*imageID);
                }
            }
        }
        // Queued as a create with the same field list that insertCollectionItem uses, since the
        // copy comes back as a whole and not as an edit.
        sync.enqueueLocalCollectionChange(removed.id, SyncOperation::create, newItemChangedFields());
    });
}

} // namespace tessavane
