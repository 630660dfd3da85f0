/*
 * Marks collection copies as for trade or for sale and records each change as activity and sync
 * entries. The trade flag belongs to a group, all rows of one card and variant, while the sale
 * flag, price and notes belong to a single row. Setting trade on one id therefore finds the rows
 * of its group whose flag differs, updates them together and queues a sync change for each. The
 * batch form calls the single form once per group inside one outer transaction.
 */
#include "data/database/sqlite_database.h"
#include "foundation/errors/app_error.h"
#include "foundation/time/iso8601.h"

#include <set>
#include <string>

namespace tessavane {

namespace {

std::string variantText(const CollectionItem& item)
{
    // Gives a copy without a variant a value that can be compared, as COALESCE does in the queries
    // below; in SQL, NULL = NULL is not true, so such rows would otherwise never match.
    return item.cardVariantID ? item.cardVariantID->rawValue() : std::string();
}

// Card id, U+001F, variant id or nothing: the copies that share one trade flag.
std::string tradeGroupKey(const CollectionItem& item)
{
    return item.cardID.rawValue() + '\x1f' + variantText(item);
}

} // namespace

void SQLiteDatabase::setCollectionTrade(const CollectionItemID& id, bool isForTrade,
                                        const std::optional<std::string>& notes)
{
    std::lock_guard lock(m_mutex);
    // One transaction, so a flag is never left without its notes, activity row or sync entries.
    transaction([&] {
        const auto item = collectionItemsRaw(id);
        if (!item) {
            throw AppError::notFound("collection item");
        }
        const auto now = ISO8601::nowString();
        // Binds card, variant and flag to three consecutive parameters from first on: 1 to 3 in
        // the SELECT, 3 to 5 in the UPDATE, whose first two hold the new flag and the time.
        const auto bindGroup = [&](SQLiteStatement& s, int first) {
            s.bind(item->cardID.rawValue(), first);
            s.bind(variantText(*item), first + 1);
            s.bind(isForTrade, first + 2);
        };
        // Must be read before the UPDATE: afterwards no row of the group differs from the new
        // flag, and the ids to sync could not be found.
        const auto changing = query(
            "SELECT id FROM collection_items\nWHERE card_id = ?\n"
            "AND COALESCE(card_variant_id, '') = ?\nAND is_for_trade != ?;",
            [&](SQLiteStatement& s) { bindGroup(s, 1); },
            [](SQLiteStatement& row) { return CollectionItemID(row.string(0)); });
        // Notes go to the named row only, not to the rest of its group.
        const auto writeNotes = [&] {
            run("UPDATE collection_items SET trade_notes = ? WHERE id = ?;", [&](SQLiteStatement& s) {
                s.bind(notes, 1);
                s.bind(id.rawValue(), 2);
            });
        };
        // With the whole group already at this flag, only the notes are written, without an
        // activity row or sync entry.
        if (changing.empty()) {
            writeNotes();
            return;
        }
        run("UPDATE collection_items\nSET is_for_trade = ?, updated_at = ?\nWHERE card_id = ?\n"
            "AND COALESCE(card_variant_id, '') = ?\nAND is_for_trade != ?;",
            [&](SQLiteStatement& s) {
                s.bind(isForTrade, 1);
                s.bind(now, 2);
                bindGroup(s, 3);
            });
        writeNotes();
        recordCollectionActivity(
            CollectionActivityEntry{
                .itemID = id,
                .cardID = item->cardID,
                .eventType = CollectionActivityType::markedForTrade,
                .source = CollectionActivitySource::manual,
            },
            true);
        // One activity row covers the group, but each row that changed gets its own sync entry:
        // three flipped copies queue three.
        for (const auto& changedID : changing) {
            enqueueLocalCollectionChange(changedID, SyncOperation::update, {"isForTrade"});
        }
    });
}

void SQLiteDatabase::setCollectionTrade(const std::vector<CollectionItemID>& ids, bool isForTrade,
                                        const std::optional<std::string>& notes)
{
    if (ids.empty()) {
        return;
    }
    std::lock_guard lock(m_mutex);
    transaction([&] {
        std::set<std::string> handledGroups;
        for (const auto& id : ids) {
            const auto item = collectionItemsRaw(id);
            // Unknown ids are passed over here, where the single form throws. The first id of a
            // group has already set the flag for all its rows, so two listed copies of one card
            // and variant lead to one call.
            if (!item || !handledGroups.insert(tradeGroupKey(*item)).second) {
                continue;
            }
            setCollectionTrade(id, isForTrade, notes);
        }
    });
}

void SQLiteDatabase::setCollectionSale(const CollectionItemID& id, bool isForSale,
                                       const std::optional<Decimal>& askingPrice,
                                       const std::optional<std::string>& notes)
{
    std::lock_guard lock(m_mutex);
    transaction([&] {
        const auto item = collectionItemsRaw(id);
        // An unknown id would otherwise leave an activity row for a copy that does not exist.
        if (!item) {
            throw AppError::notFound("collection item");
        }
        // Stays empty when no asking price is given, so a missing price is not bound as zero.
        std::optional<double> price;
        if (askingPrice) {
            price = askingPrice->toDouble();
        }
        run("UPDATE collection_items SET is_for_sale = ?, asking_price = ?, sale_notes = ?, updated_at = ? WHERE id = "
            "?;",
            [&](SQLiteStatement& s) {
                s.bind(isForSale, 1);
                s.bind(price, 2);
                s.bind(notes, 3);
                s.bind(ISO8601::nowString(), 4);
                s.bind(id.rawValue(), 5);
            });
        recordCollectionActivity(
            CollectionActivityEntry{
                .itemID = id,
                .cardID = item->cardID,
                .eventType = CollectionActivityType::markedForSale,
                .source = CollectionActivitySource::manual,
            },
            true);
        enqueueLocalCollectionChange(id, SyncOperation::update, {"isForSale"});
    });
}

} // namespace tessavane
