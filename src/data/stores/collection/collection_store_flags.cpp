/*
 * Sets the for-trade and for-sale marks on owned copies, writing the row change, the activity
 * entry and the sync entries in one transaction. The trade mark is shared: setting it on one copy
 * also changes the other copies of the same card and variant, while the trade notes stay with the
 * copy that was named. The list form picks one copy per such group and hands it to the single
 * form, so both the lock and the transaction nest. The sale mark, with its price and notes,
 * touches one copy only.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_edit_changed_fields.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/time/iso8601.h"
#include "models/collection/collection_item_limits.h"

#include <set>
#include <string>
#include <vector>

namespace tessavane {

namespace {

// Gives an absent variant the same text as COALESCE(card_variant_id, '') in the SQL below. Binding
// NULL instead would match no row, because a comparison with NULL is never true.
std::string variantText(const CollectionItem& item)
{
    return item.cardVariantID ? item.cardVariantID->rawValue() : std::string();
}

// Card id, U+001F, variant id or nothing: the copies that share one trade flag.
std::string tradeGroupKey(const CollectionItem& item)
{
    // The separator keeps the pairs "a" + "bc" and "ab" + "c" from producing the same key.
    return item.cardID.rawValue() + '\x1f' + variantText(item);
}

} // namespace

void CollectionStore::setCollectionTrade(const CollectionItemID& id, bool isForTrade,
                                         const std::optional<std::string>& notes)
{
    const auto lock = m_db.exclusiveAccess();
    // One transaction, so a flag is never left without its notes, activity row or sync entries.
    m_db.transaction([&] {
        const auto item = collectionItem(id);
        if (!item) {
            throw AppError::notFound("collection item");
        }
        const auto now = ISO8601::nowString();
        // Fills three consecutive placeholders in the order card, variant, flag. The SELECT has
        // them from position 1, the UPDATE from position 3, after its two SET values.
        const auto bindGroup = [&](SQLiteStatement& s, int first) {
            StatementBinder(s, first)(item->cardID, variantText(*item), isForTrade);
        };
        // The ids are collected before the UPDATE, since afterwards no row of the group differs
        // from the wanted flag and the sync entries could not be told apart.
        const auto changing = m_db.query(
            "SELECT id FROM collection_items\nWHERE card_id = ?\n"
            "AND COALESCE(card_variant_id, '') = ?\nAND is_for_trade != ?;",
            [&](SQLiteStatement& s) { bindGroup(s, 1); },
            [](SQLiteStatement& row) { return CollectionItemID(row.string(0)); });
        // Like any other edit of the copy, new notes stamp updated_at and travel with its sync record.
        auto edited = *item;
        edited.tradeNotes = notes;
        const bool notesChanged = !collectionEditChangedFields(item, edited).empty();
        const auto writeNotes = [&] {
            m_db.run("UPDATE collection_items SET trade_notes = ?, updated_at = COALESCE(?, updated_at) WHERE id = ?;",
                     [&](SQLiteStatement& s) {
                         // A null timestamp makes COALESCE keep the stored updated_at, so
                         // rewriting identical notes does not make the copy look edited.
                         bindAll(s, notes, notesChanged ? std::optional(now) : std::nullopt, id.rawValue());
                     });
        };
        // The whole group already has the wanted flag, so only the notes can differ: no activity
        // row is recorded and the stack is left alone.
        if (changing.empty()) {
            writeNotes();
            if (notesChanged) {
                CollectionSyncRecordStore(m_db).enqueueLocalCollectionChange(id, SyncOperation::update, {"tradeNotes"});
            }
            return;
        }
        m_db.run("UPDATE collection_items\nSET is_for_trade = ?, updated_at = ?\nWHERE card_id = ?\n"
                 "AND COALESCE(card_variant_id, '') = ?\nAND is_for_trade != ?;",
                 [&](SQLiteStatement& s) {
                     bindAll(s, isForTrade, now);
                     bindGroup(s, 3);
                 });
        rewriteCollectionStack(item->cardID, item->cardVariantID);
        writeNotes();
        CollectionActivityRecorder(m_db).recordCollectionActivity(
            CollectionActivityEntry{
                .itemID = id,
                .cardID = item->cardID,
                .eventType = CollectionActivityType::markedForTrade,
                .source = CollectionActivitySource::manual,
            },
            true);
        bool notesQueued = false;
        for (const auto& changedID : changing) {
            std::vector<std::string> fields{"isForTrade"};
            // The named copy carries flag and notes in one sync entry. It may be missing from the
            // list: if A is already for trade and B is not, a call for A changes only B, and the
            // check after the loop queues A's notes separately.
            if (notesChanged && changedID == id) {
                fields.emplace_back("tradeNotes");
                notesQueued = true;
            }
            CollectionSyncRecordStore(m_db).enqueueLocalCollectionChange(changedID, SyncOperation::update, fields);
        }
        if (notesChanged && !notesQueued) {
            CollectionSyncRecordStore(m_db).enqueueLocalCollectionChange(id, SyncOperation::update, {"tradeNotes"});
        }
    });
}

// Applies the flag once per card and variant. If a1 and a2 share a group, a1 changes both and
// receives the notes, and a2 is skipped. An id that is not found is passed over here, whereas the
// single form throws.
void CollectionStore::setCollectionTrade(const std::vector<CollectionItemID>& ids, bool isForTrade,
                                         const std::optional<std::string>& notes)
{
    if (ids.empty()) {
        return;
    }
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        std::set<std::string> handledGroups;
        for (const auto& id : ids) {
            const auto item = collectionItem(id);
            if (!item || !handledGroups.insert(tradeGroupKey(*item)).second) {
                continue;
            }
            setCollectionTrade(id, isForTrade, notes);
        }
    });
}

void CollectionStore::setCollectionSale(const CollectionItemID& id, bool isForSale,
                                        const std::optional<Decimal>& askingPrice,
                                        const std::optional<std::string>& notes)
{
    // Runs ahead of the lock and the transaction, so a price refused with an exception has touched
    // nothing.
    collection_limits::requireStorableMoney(askingPrice, "Asking price");
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        const auto item = collectionItem(id);
        // An unknown id would otherwise leave an activity row for a copy that does not exist.
        if (!item) {
            throw AppError::notFound("collection item");
        }
        // An absent price stays empty and is written as NULL, so a call without price or notes
        // clears the stored ones.
        std::optional<double> price;
        if (askingPrice) {
            price = askingPrice->toDouble();
        }
        m_db.run(
            "UPDATE collection_items SET is_for_sale = ?, asking_price = ?, sale_notes = ?, updated_at = ? WHERE id = "
            "?;",
            [&](SQLiteStatement& s) { bindAll(s, isForSale, price, notes, ISO8601::nowString(), id.rawValue()); });
        CollectionActivityRecorder(m_db).recordCollectionActivity(
            CollectionActivityEntry{
                .itemID = id,
                .cardID = item->cardID,
                .eventType = CollectionActivityType::markedForSale,
                .source = CollectionActivitySource::manual,
            },
            true);
        CollectionSyncRecordStore(m_db).enqueueLocalCollectionChange(id, SyncOperation::update, {"isForSale"});
    });
}

} // namespace tessavane
