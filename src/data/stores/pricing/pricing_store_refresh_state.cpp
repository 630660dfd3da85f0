/*
 * Stores the outcome of price refreshes, one row per scope, and a history of what the collection
 * was worth. Saving a refresh state replaces the scope's row, while a valuation snapshot is added
 * as a new row, at most one a day if the caller asks for that. lastCollectionRefresh builds on
 * refreshState and combines two scopes. The day check and the range query both work directly on
 * the stored ISO 8601 text.
 */
#include "data/database/statement_values.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/money/decimal_money.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/collection_valuation_snapshot.h"
#include "models/pricing/pricing_refresh_state.h"

#include <chrono>

namespace tessavane {
namespace {

std::optional<std::string> pricingStoreRefreshInstantText(const std::optional<Timestamp>& instant)
{
    return instant ? std::optional(ISO8601::string(*instant)) : std::nullopt;
}

} // namespace

void PricingStore::saveRefreshState(const PricingRefreshState& state)
{
    // The scope is also the row's id, which is why it is bound twice. The other columns are
    // overwritten even with empty values, so an old last_error disappears once a state without one
    // is saved.
    m_db.run("INSERT INTO price_refresh_state (id, scope, provider_id, last_started_at, last_completed_at, "
             "cards_checked, cards_updated, cards_missing, error_count, last_error) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
             "ON CONFLICT(id) DO UPDATE SET scope = excluded.scope, provider_id = excluded.provider_id, "
             "last_started_at = excluded.last_started_at, last_completed_at = excluded.last_completed_at, "
             "cards_checked = excluded.cards_checked, cards_updated = excluded.cards_updated, "
             "cards_missing = excluded.cards_missing, error_count = excluded.error_count, "
             "last_error = excluded.last_error;",
             [&](SQLiteStatement& statement) {
                 bindAll(statement, state.scope, state.scope, state.providerID,
                         pricingStoreRefreshInstantText(state.lastStartedAt),
                         pricingStoreRefreshInstantText(state.lastCompletedAt), state.cardsChecked, state.cardsUpdated,
                         state.cardsMissing, state.errorCount, state.lastError);
             });
}

PricingRefreshState PricingStore::refreshState(const std::string& scope)
{
    auto rows = m_db.query(
        "SELECT scope, provider_id, last_started_at, last_completed_at, cards_checked, cards_updated, "
        "cards_missing, error_count, last_error FROM price_refresh_state WHERE id = ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, scope); },
        [&](SQLiteStatement& row) {
            PricingRefreshState state;
            // Columns are read by position here, so the indexes 0 to 8 must follow the SELECT
            // list.
            state.scope = row.text(0).value_or(scope);
            state.providerID = row.text(1);
            state.lastStartedAt = row.date(2);
            state.lastCompletedAt = row.date(3);
            state.cardsChecked = row.int64(4);
            state.cardsUpdated = row.int64(5);
            state.cardsMissing = row.int64(6);
            state.errorCount = row.int64(7);
            state.lastError = row.text(8);
            return state;
        });
    // Without a row the empty state, which names the collection scope whatever was asked.
    return rows.empty() ? PricingRefreshState::empty() : rows.front();
}

std::optional<Timestamp> PricingStore::lastCollectionRefresh()
{
    std::optional<Timestamp> latest;
    // Keeps the later of the two: with "collection" completed at 09:00 and "collection-missing" at
    // 11:00 the result is 11:00. A scope without a completion time is passed over, and if neither
    // has one the result is unset.
    for (const char* scope : {"collection", "collection-missing"}) {
        const auto completed = refreshState(scope).lastCompletedAt;
        if (completed && (!latest || *completed > *latest)) {
            latest = completed;
        }
    }
    return latest;
}

void PricingStore::recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot, bool dedupeSameDay)
{
    const auto capturedAt = ISO8601::string(snapshot.capturedAt);
    // The check below compares this text with the first ten characters of captured_at, so both
    // need the same year-month-day form. If no calendar text can be made, the characters are cut
    // from the stored form itself.
    const auto day = ISO8601::calendarString(snapshot.capturedAt).value_or(capturedAt.substr(0, 10));
    // In one transaction, so two recorders cannot both find the day empty and both store.
    m_db.transaction([&] {
        // The first snapshot of a day wins, and a later one is dropped without telling the caller.
        // The return leaves only the lambda, so the transaction ends without a write. With
        // dedupeSameDay false the count is not run at all.
        if (dedupeSameDay && m_db.scalarInt("SELECT COUNT(*) FROM collection_valuation_snapshots\n"
                                            "WHERE substr(captured_at, 1, 10) = ?;",
                                            bindValues(day)) > 0) {
            return;
        }
        m_db.run("INSERT INTO collection_valuation_snapshots (\n"
                 "    id, captured_at, estimated_value_text, currency, priced_item_count, owned_copy_count,\n"
                 "    unique_card_count, missing_item_count, source\n"
                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
                 [&](SQLiteStatement& statement) {
                     // A missing estimate is stored as no value, not as zero, so the two stay
                     // apart. The amount is kept as text, which avoids the rounding of a
                     // floating-point column.
                     const auto value =
                         snapshot.estimatedValue ? std::optional(snapshot.estimatedValue->description()) : std::nullopt;
                     bindAll(statement, snapshot.id, capturedAt, value, snapshot.currency, snapshot.pricedItemCount,
                             snapshot.ownedCopyCount, snapshot.uniqueCardCount, snapshot.missingItemCount,
                             snapshot.source);
                 });
    });
}

std::vector<CollectionValuationSnapshot>
PricingStore::collectionValuationSnapshots(const std::optional<Timestamp>& from)
{
    std::string sql = "SELECT id, captured_at, estimated_value_text, currency, priced_item_count, owned_copy_count,\n"
                      "       unique_card_count, missing_item_count, source\n"
                      "FROM collection_valuation_snapshots";
    if (from) {
        sql += " WHERE captured_at >= ?";
    }
    sql += " ORDER BY captured_at ASC;";
    // Read once, so rows whose captured_at cannot be read all get the same instant.
    const auto now = std::chrono::system_clock::now();
    return m_db.query(
        sql,
        [&](SQLiteStatement& statement) {
            // The placeholder is added and bound under the same test of `from`; the two must
            // change together.
            if (from) {
                bindAll(statement, ISO8601::string(*from));
            }
        },
        [&](SQLiteStatement& row) {
            CollectionValuationSnapshot snapshot;
            snapshot.id = CollectionValuationSnapshotID(row.text(0).value_or(""));
            snapshot.capturedAt = row.date(1).value_or(Timestamp(now));
            snapshot.estimatedValue = DecimalMoney::decode(row.text(2));
            snapshot.currency = row.text(3).value_or("USD");
            snapshot.pricedItemCount = row.int64(4);
            snapshot.ownedCopyCount = row.int64(5);
            snapshot.uniqueCardCount = row.int64(6);
            snapshot.missingItemCount = row.int64(7);
            snapshot.source = row.text(8).value_or("");
            return snapshot;
        });
}

} // namespace tessavane
