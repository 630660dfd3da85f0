#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_row_maps.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_outbox_next_record.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "foundation/ids/uuid.h"
#include "foundation/money/decimal_money.h"
#include "foundation/time/iso8601.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessavane {
namespace {

// A price text that is no decimal still counts as the number SQLite reads from it.
std::optional<Decimal> wishlistEstimatedValue(const SQLiteRowReader& row)
{
    const auto text = row.text("estimated_value");
    if (!text) {
        return std::nullopt;
    }
    if (auto decoded = DecimalMoney::decode(*text)) {
        return decoded;
    }
    const double value = row.doubleValue("estimated_value");
    return std::isfinite(value) ? std::optional<Decimal>(Decimal::fromDouble(value)) : std::nullopt;
}

// The entries whose card and set the catalog holds.
const std::string listedEntries =
    "FROM wishlist_items wi JOIN cards c ON c.id = wi.card_id JOIN sets st ON st.id = c.set_id";

} // namespace

std::vector<WishlistItem> WishlistStore::wishlistItems()
{
    return wishlistItems(0, -1);
}

WishlistItemsPage WishlistStore::wishlistItemsPage(std::int64_t offset, std::int64_t limit)
{
    // The count and the rows as of one moment: no write of this connection comes between them.
    const auto lock = m_db.exclusiveAccess();
    WishlistItemsPage page;
    page.totalCount = m_db.scalarInt("SELECT COUNT(*) " + listedEntries + ";");
    page.items = wishlistItems(std::max<std::int64_t>(offset, 0), std::max<std::int64_t>(limit, 0));
    return page;
}

std::vector<WishlistItem> WishlistStore::wishlistItems(std::int64_t offset, std::int64_t limit)
{
    // The entries are ordered and cut first, so a page reads the prices and types of its own rows only; the
    // identifier breaks ties, so consecutive pages neither repeat nor skip an entry. The card's newest snapshot is
    // found once and joined for both its price and its currency.
    static const std::string order = "ORDER BY CASE wi.priority WHEN 'high' THEN 0 WHEN 'medium' THEN 1 ELSE 2 END, "
                                     "wi.created_at DESC, wi.id";
    static const std::string sql =
        "SELECT wi.id, wi.card_id, wi.card_variant_id, wi.priority, wi.target_price, wi.target_currency, wi.notes, "
        "wi.created_at, c.name AS card_name, st.name AS set_name, c.collector_number, "
        "COALESCE(ps.market_text, CAST(ps.market AS TEXT)) AS estimated_value, ps.currency AS estimated_currency, "
        "c.supertype, " +
        SQL::primaryTypeCodeExpression() + " AS primary_type_code FROM (SELECT wi.rowid AS entry " + listedEntries +
        " " + order +
        " LIMIT ? OFFSET ?) listed JOIN wishlist_items wi ON wi.rowid = listed.entry "
        "JOIN cards c ON c.id = wi.card_id JOIN sets st ON st.id = c.set_id "
        "LEFT JOIN price_snapshots ps ON ps.id = (SELECT newest.id FROM price_snapshots newest "
        "WHERE newest.card_id = c.id ORDER BY newest.retrieved_at DESC, newest.provider_timestamp DESC, "
        "newest.observation_hash DESC, newest.id DESC LIMIT 1) " +
        order + ";";
    return m_db.query(
        sql, [&](SQLiteStatement& statement) { StatementBinder{statement}(limit, offset); },
        byColumnName([](const SQLiteRowReader& row) {
            WishlistItem item;
            item.id = WishlistItemID(row.text("id").value_or(""));
            item.cardID = CardID(row.text("card_id").value_or(""));
            item.variantID = row.optionalID<CardVariantID>("card_variant_id");
            const auto priority = row.text("priority").value_or("");
            item.priority = priority == "high"  ? WishlistPriority::high
                            : priority == "low" ? WishlistPriority::low
                                                : WishlistPriority::medium;
            item.targetPrice = DecimalMoney::decode(row.text("target_price"));
            item.targetCurrency = row.text("target_currency");
            item.notes = row.text("notes");
            item.createdAt =
                ISO8601::date(row.text("created_at"))
                    .value_or(std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now()));
            item.cardName = row.text("card_name").value_or("");
            item.setName = row.text("set_name").value_or("");
            item.collectorNumber = row.text("collector_number");
            item.estimatedValue = wishlistEstimatedValue(row);
            item.estimatedCurrency = row.text("estimated_currency");
            item.supertype = row.text("supertype");
            item.primaryTypeCode = primaryTypeCode(row.text("primary_type_code"), item.supertype, item.cardName);
            return item;
        }));
}

std::optional<WishlistItemID> WishlistStore::wishlistItemID(const CardID& cardID)
{
    return m_db.queryOne(
        "SELECT id FROM wishlist_items WHERE card_id = ? ORDER BY created_at DESC LIMIT 1;",
        [&](SQLiteStatement& statement) { StatementBinder{statement}(cardID); },
        [](SQLiteStatement& row) { return WishlistItemID(row.text(0).value_or("")); });
}

WishlistItemID WishlistStore::upsertWishlistItem(const std::optional<WishlistItemID>& id, const CardID& cardID,
                                                 const std::optional<CardVariantID>& variantID,
                                                 WishlistPriority priority, const std::optional<Decimal>& targetPrice,
                                                 const std::optional<std::string>& targetCurrency,
                                                 const std::optional<std::string>& notes, bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    const std::optional<std::string> priceText =
        targetPrice ? std::optional<std::string>(targetPrice->description()) : std::nullopt;
    const auto found = m_db.queryOne(
        "SELECT id FROM wishlist_items WHERE wishlist_id = ? AND card_id = ? AND "
        "((card_variant_id IS NULL AND ? IS NULL) OR card_variant_id = ?);",
        [&](SQLiteStatement& statement) {
            StatementBinder{statement}(std::string_view(defaultWishlistID), cardID, variantID, variantID);
        },
        [](SQLiteStatement& row) { return WishlistItemID(row.text(0).value_or("")); });

    WishlistItemID entryID;
    if (found) {
        entryID = *found;
        m_db.run("UPDATE wishlist_items SET priority = ?, target_price = ?, target_currency = ?, notes = ? "
                 "WHERE id = ?;",
                 [&](SQLiteStatement& statement) {
                     StatementBinder{statement}(toString(priority), priceText, targetCurrency, notes, entryID);
                 });
    } else {
        entryID = id.value_or(WishlistItemID(UUID::random().lowercasedString()));
        m_db.run("INSERT INTO wishlist_items (id, wishlist_id, card_id, card_variant_id, priority, target_price, "
                 "target_currency, notes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
                 [&](SQLiteStatement& statement) {
                     StatementBinder{statement}(entryID, std::string_view(defaultWishlistID), cardID, variantID,
                                                toString(priority), priceText, targetCurrency, notes,
                                                ISO8601::nowString());
                 });
    }

    if (enqueueSync) {
        SyncOutboxStore outbox(m_db);
        CollectionSyncRecordStore sync(m_db);
        const auto catalog = sync.catalogIdentity(cardID);
        auto record = nextOutboxRecord(outbox, SyncEntityType::wishlistItem, entryID.rawValue());
        record.originDeviceID = outbox.ensureInstallationIdentity();
        record.updatedAt = ISO8601::nowString();
        record.fields = wishlistFields(priority, targetPrice, targetCurrency, notes);
        record.catalog = catalog;
        outbox.enqueueOutbox(record, SyncOperation::update);
    }
    return entryID;
}

SyncFieldMap WishlistStore::wishlistFields(WishlistPriority priority, const std::optional<Decimal>& targetPrice,
                                           const std::optional<std::string>& targetCurrency,
                                           const std::optional<std::string>& notes)
{
    return {{"priority", std::string(toString(priority))},
            {"targetPrice", targetPrice ? targetPrice->description() : std::string()},
            {"targetCurrency", targetCurrency.value_or("")},
            {"notes", notes.value_or("")}};
}

void WishlistStore::deleteWishlistItem(const WishlistItemID& id, bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    m_db.run("DELETE FROM wishlist_items WHERE id = ?;",
             [&](SQLiteStatement& statement) { StatementBinder{statement}(id); });
    SyncOutboxStore outbox(m_db);
    if (enqueueSync) {
        auto record = nextOutboxRecord(outbox, SyncEntityType::wishlistItem, id.rawValue());
        record.deleted = true;
        record.deletedAt = ISO8601::nowString();
        record.originDeviceID = outbox.ensureInstallationIdentity();
        record.updatedAt = ISO8601::nowString();
        outbox.enqueueOutbox(record, SyncOperation::remove);
    }
    CloudSyncStateStore(m_db).supersedeOpenConflicts(SyncEntityType::wishlistItem, id.rawValue());
}

} // namespace tessavane
