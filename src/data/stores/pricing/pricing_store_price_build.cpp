/*
 * Keeps the progress of a catalog price build in SQLite: one row of totals, a status row per card
 * and variant, and a short log of completion times. nextCatalogPriceBuildWorkItem picks a due
 * card, and the status rows written through upsertPricingVariantAttempt decide whether and when a
 * target is offered again. Prices themselves are read from price_snapshots, so a target leaves the
 * queue once it has a usable one, whatever its status row says. Instants are stored and compared
 * as ISO 8601 text, so text order has to equal time order.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/collection/usable_price_sql.h"
#include "data/stores/pricing/pricing_store.h"
#include "models/pricing/catalog_price_build_record.h"
#include "models/pricing/catalog_price_build_work_item.h"
#include "models/pricing/catalog_pricing_coverage.h"
#include "models/pricing/pricing_variant_attempt.h"

#include <algorithm>
#include <chrono>

namespace tessavane {
namespace {

// 28'800 seconds are eight hours. Pruning happens only while a completion is being recorded, so
// without new ones older entries stay in the table.
constexpr auto completionLogWindow = std::chrono::seconds(28'800);

std::string pricingStorePriceBuildVariantText(const std::optional<CardVariantID>& variantID)
{
    // The status table keys a target without a variant by an empty string. SQLite treats NULLs in
    // a unique key as distinct, and = never matches NULL, so with NULL the upsert would add a row
    // each time and the lookup and delete would find nothing.
    return variantID ? variantID->rawValue() : std::string();
}

std::optional<std::string> isoText(const std::optional<Timestamp>& instant)
{
    if (!instant) {
        return std::nullopt;
    }
    return ISO8601::string(*instant);
}

std::optional<Timestamp> dateColumn(const SQLiteRowReader& row, std::string_view column)
{
    return ISO8601::date(row.text(column));
}

CatalogPriceBuildRecord mapPriceBuildRecord(const SQLiteRowReader& row)
{
    CatalogPriceBuildRecord record;
    const auto status = row.text("status");
    // A status that is absent or not known to the conversion reads as idle, so the row still
    // loads. NULL counts read as zero in the same spirit.
    record.status = status ? catalogPriceBuildStatusFromString(*status).value_or(CatalogPriceBuildStatus::idle)
                           : CatalogPriceBuildStatus::idle;
    record.totalEligible = row.optionalInt64("total_eligible").value_or(0);
    record.completedCount = row.optionalInt64("completed_count").value_or(0);
    record.remainingCount = row.optionalInt64("remaining_count").value_or(0);
    record.failedCount = row.optionalInt64("failed_count").value_or(0);
    record.unavailableCount = row.optionalInt64("unavailable_count").value_or(0);
    record.pricedCount = row.optionalInt64("priced_count").value_or(0);
    record.missingCount = row.optionalInt64("missing_count").value_or(0);
    // An empty ID is treated like NULL, so the field stays unset instead of holding an ID without
    // text.
    if (const auto card = row.text("last_processed_card_id"); card && !card->empty()) {
        record.lastProcessedCardID = CardID(*card);
    }
    if (const auto variant = row.text("last_processed_variant_id"); variant && !variant->empty()) {
        record.lastProcessedVariantID = CardVariantID(*variant);
    }
    record.startedAt = dateColumn(row, "started_at");
    record.updatedAt = dateColumn(row, "updated_at");
    record.completedAt = dateColumn(row, "completed_at");
    record.lastPriceUpdateAt = dateColumn(row, "last_price_update_at");
    record.nextAllowedAt = dateColumn(row, "next_allowed_at");
    return record;
}

PricingVariantAttempt mapPricingVariantAttempt(const SQLiteRowReader& row)
{
    PricingVariantAttempt attempt;
    attempt.cardID = CardID(row.text("card_id").value_or(""));
    if (const auto variant = row.text("card_variant_id"); variant && !variant->empty()) {
        attempt.variantID = CardVariantID(*variant);
    }
    const auto classification = row.text("classification");
    attempt.classification =
        classification
            ? pricingVariantClassificationFromString(*classification).value_or(PricingVariantClassification::pending)
            : PricingVariantClassification::pending;
    attempt.attemptCount = row.optionalInt64("attempt_count").value_or(0);
    attempt.lastAttemptedAt = dateColumn(row, "last_attempted_at");
    attempt.nextEligibleAt = dateColumn(row, "next_eligible_at");
    if (const auto category = row.text("failure_category")) {
        attempt.failureCategory = pricingFailureCategoryFromString(*category);
    }
    // NULL counts as eligible for a retry; only a stored 0 turns it off.
    attempt.retryEligible = row.optionalInt64("retry_eligible").value_or(1) != 0;
    attempt.lastError = row.text("last_error");
    return attempt;
}

// Targets without a usable price that are not known to have none.
std::string unpricedTargetsFromWhere()
{
    // A target without a status row has a NULL classification, and NULL != 'unavailable' is not
    // true in SQL. COALESCE keeps such targets, which would otherwise never be queued. The text
    // ends inside the WHERE clause, so callers go on with " AND".
    return CatalogPriceBuildSQL::eligibleWithStatusFrom() + " WHERE " + CatalogPriceBuildSQL::noUsablePriceClause() +
           " AND COALESCE(status.classification, '') != 'unavailable'";
}

} // namespace

CatalogPricingCoverage PricingStore::catalogPricingCoverage()
{
    // Held over all the reads below, because the missing count subtracts results of separate
    // queries and a write between them could make those disagree.
    const auto lock = m_db.exclusiveAccess();
    // One pass over the eligible targets gives both counts.
    const auto counts = m_db.queryOne(
        "SELECT COUNT(*), COUNT(*) FILTER (WHERE EXISTS (SELECT 1 FROM price_snapshots ps "
        "WHERE ps.card_id = eligible.card_id "
        "AND COALESCE(ps.card_variant_id, '') = eligible.variant_id AND " +
            SQL::usablePricePredicate() + ")) FROM (" + CatalogPriceBuildSQL::eligibleTargets() + ") eligible;",
        {}, [](SQLiteStatement& row) {
            // Column 0 counts the eligible targets, column 1 those with a usable snapshot. EXISTS
            // counts a target once however many snapshots it has, where a join would count it once
            // for each.
            return std::pair(row.optionalInt64(0).value_or(0), row.optionalInt64(1).value_or(0));
        });
    const auto [eligible, priced] = counts.value_or(std::pair<std::int64_t, std::int64_t>(0, 0));
    const auto unavailable =
        m_db.scalarInt("SELECT COUNT(*) FROM pricing_variant_status WHERE classification = 'unavailable';");
    const auto failed = m_db.scalarInt("SELECT COUNT(*) FROM pricing_variant_status WHERE classification = 'failed';");
    const auto lastUpdate =
        m_db.queryOne("SELECT retrieved_at FROM price_snapshots ORDER BY retrieved_at DESC LIMIT 1;", {},
                      [](SQLiteStatement& row) { return row.text(0); });

    CatalogPricingCoverage coverage;
    coverage.eligibleCount = eligible;
    coverage.pricedCount = priced;
    // With 100 eligible, 70 priced and 5 unavailable, 25 are missing. Failed targets are not
    // subtracted, so they remain part of missing and pending. The unavailable count covers the
    // whole status table, not just eligible targets without a price, so the difference can fall
    // below zero and is clamped.
    coverage.missingCount = std::max<std::int64_t>(0, eligible - priced - unavailable);
    coverage.pendingCount = coverage.missingCount;
    coverage.unavailableCount = unavailable;
    coverage.failedCount = failed;
    coverage.lastPriceUpdateAt = lastUpdate ? ISO8601::date(*lastUpdate) : std::nullopt;
    return coverage;
}

CatalogPriceBuildRecord PricingStore::catalogPriceBuildRecord()
{
    // Columns are looked up by name, so each name mapPriceBuildRecord asks for must stay in this
    // SELECT, while their order is free.
    const auto record = m_db.queryOne(
        "SELECT status, total_eligible, completed_count, remaining_count, failed_count, unavailable_count, "
        "priced_count, missing_count, last_processed_card_id, last_processed_variant_id, started_at, updated_at, "
        "completed_at, last_price_update_at, next_allowed_at FROM pricing_build_state WHERE id = 'catalog';",
        {}, byColumnName(mapPriceBuildRecord));
    // Before the first save there is no row, and the caller gets the idle record.
    return record.value_or(CatalogPriceBuildRecord::idle());
}

void PricingStore::saveCatalogPriceBuildRecord(const CatalogPriceBuildRecord& record)
{
    // The fixed key 'catalog' means that each save replaces the same row. The conflict branch
    // overwrites all the other columns, also with empty values, so the caller must pass a complete
    // record: to change one field, load the record, edit it and save it whole.
    m_db.run(
        "INSERT INTO pricing_build_state (id, status, total_eligible, completed_count, remaining_count, failed_count, "
        "unavailable_count, priced_count, missing_count, last_processed_card_id, last_processed_variant_id, "
        "started_at, updated_at, completed_at, last_price_update_at, next_allowed_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(id) DO UPDATE SET status = excluded.status, total_eligible = excluded.total_eligible, "
        "completed_count = excluded.completed_count, remaining_count = excluded.remaining_count, "
        "failed_count = excluded.failed_count, unavailable_count = excluded.unavailable_count, "
        "priced_count = excluded.priced_count, missing_count = excluded.missing_count, "
        "last_processed_card_id = excluded.last_processed_card_id, "
        "last_processed_variant_id = excluded.last_processed_variant_id, started_at = excluded.started_at, "
        "updated_at = excluded.updated_at, completed_at = excluded.completed_at, "
        "last_price_update_at = excluded.last_price_update_at, next_allowed_at = excluded.next_allowed_at;",
        [&](SQLiteStatement& statement) {
            // Values are bound by position, so these sixteen must follow the column list above.
            bindAll(statement, "catalog", toString(record.status), record.totalEligible, record.completedCount,
                    record.remainingCount, record.failedCount, record.unavailableCount, record.pricedCount,
                    record.missingCount, record.lastProcessedCardID, record.lastProcessedVariantID,
                    isoText(record.startedAt), isoText(record.updatedAt), isoText(record.completedAt),
                    isoText(record.lastPriceUpdateAt), isoText(record.nextAllowedAt));
        });
}

void PricingStore::recordCatalogPriceBuildCompletion(Timestamp at)
{
    const auto lock = m_db.exclusiveAccess();
    m_db.run("INSERT INTO pricing_build_completions (processed_at) VALUES (?);",
             [&](SQLiteStatement& statement) { bindAll(statement, ISO8601::string(at)); });
    // The cut-off is measured from `at`, not from the clock. For a completion at 20:00, entries
    // before 12:00 go and one at exactly 12:00 stays.
    m_db.run("DELETE FROM pricing_build_completions WHERE processed_at < ?;",
             [&](SQLiteStatement& statement) { bindAll(statement, ISO8601::string(at - completionLogWindow)); });
}

std::vector<Timestamp> PricingStore::catalogPriceBuildCompletions(Timestamp since)
{
    // The lower bound is inclusive. An entry whose text cannot be parsed is returned as `since`
    // rather than dropped, so the result has as many elements as there were matching rows.
    return m_db.query(
        "SELECT processed_at FROM pricing_build_completions WHERE processed_at >= ? "
        "ORDER BY processed_at ASC;",
        [&](SQLiteStatement& statement) { bindAll(statement, ISO8601::string(since)); },
        [&](SQLiteStatement& row) { return ISO8601::date(row.text(0)).value_or(since); });
}

// Works in two steps: first one card with a due target, then that card's variants. A target is due
// when it has no status row, or when it may be retried and its retry time is unset or has come. An
// empty result means that nothing is due at `now`, not that nothing is left to price, since
// targets may still be waiting.
std::optional<CatalogPriceBuildWorkItem> PricingStore::nextCatalogPriceBuildWorkItem(Timestamp now)
{
    const auto lock = m_db.exclusiveAccess();
    const auto nowText = ISO8601::string(now);
    const auto card = m_db.queryOne(
        "SELECT eligible.card_id " + unpricedTargetsFromWhere() +
            " AND (status.card_id IS NULL OR (status.retry_eligible = 1 AND "
            "(status.next_eligible_at IS NULL OR status.next_eligible_at <= ?))) "
            "ORDER BY eligible.card_name COLLATE NOCASE ASC, eligible.set_name COLLATE NOCASE ASC LIMIT 1;",
        [&](SQLiteStatement& statement) { bindAll(statement, nowText); },
        [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    if (!card || card->empty()) {
        return std::nullopt;
    }
    // Every unpriced variant of the due card comes along, also those still waiting for their retry time.
    const auto variants = m_db.query(
        "SELECT eligible.variant_id " + unpricedTargetsFromWhere() +
            " AND eligible.card_id = ? AND eligible.variant_id != '';",
        [&](SQLiteStatement& statement) { bindAll(statement, *card); },
        [](SQLiteStatement& row) { return row.text(0).value_or(""); });

    CatalogPriceBuildWorkItem item;
    item.cardID = CardID(*card);
    // The list can stay empty: the due target then has no variant, and the item stands for the
    // card itself.
    for (const auto& variant : variants) {
        if (!variant.empty()) {
            item.variantIDs.emplace_back(variant);
        }
    }
    return item;
}

std::optional<PricingVariantAttempt> PricingStore::pricingVariantAttempt(const CardID& cardID,
                                                                         const std::optional<CardVariantID>& variantID)
{
    return m_db.queryOne("SELECT card_id, card_variant_id, classification, attempt_count, last_attempted_at, "
                         "next_eligible_at, failure_category, retry_eligible, last_error FROM pricing_variant_status "
                         "WHERE card_id = ? AND card_variant_id = ?;",
                         bindValues(cardID, pricingStorePriceBuildVariantText(variantID)),
                         byColumnName(mapPricingVariantAttempt));
}

void PricingStore::upsertPricingVariantAttempt(const PricingVariantAttempt& attempt)
{
    // The conflict clause needs a unique key over card_id and card_variant_id. attempt_count is
    // replaced, not added to, so the caller must raise it: with 2 stored, passing 3 leaves 3 and
    // passing 1 leaves 1. updated_at is the time of this write and does not come from the attempt.
    m_db.run("INSERT INTO pricing_variant_status (card_id, card_variant_id, classification, attempt_count, "
             "last_attempted_at, next_eligible_at, failure_category, retry_eligible, last_error, updated_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
             "ON CONFLICT(card_id, card_variant_id) DO UPDATE SET classification = excluded.classification, "
             "attempt_count = excluded.attempt_count, last_attempted_at = excluded.last_attempted_at, "
             "next_eligible_at = excluded.next_eligible_at, failure_category = excluded.failure_category, "
             "retry_eligible = excluded.retry_eligible, last_error = excluded.last_error, "
             "updated_at = excluded.updated_at;",
             [&](SQLiteStatement& statement) {
                 const auto category = attempt.failureCategory
                                           ? std::optional(std::string(toString(*attempt.failureCategory)))
                                           : std::nullopt;
                 bindAll(statement, attempt.cardID, pricingStorePriceBuildVariantText(attempt.variantID),
                         toString(attempt.classification), attempt.attemptCount, isoText(attempt.lastAttemptedAt),
                         isoText(attempt.nextEligibleAt), category, attempt.retryEligible, attempt.lastError,
                         ISO8601::nowString());
             });
}

void PricingStore::deletePricingVariantAttempt(const CardID& cardID, const std::optional<CardVariantID>& variantID)
{
    // Without its status row a target counts as never attempted, so an eligible one with no usable
    // price is due again at once, with no waiting time.
    m_db.run("DELETE FROM pricing_variant_status WHERE card_id = ? AND card_variant_id = ?;",
             [&](SQLiteStatement& statement) {
                 bindAll(statement, cardID.rawValue(), pricingStorePriceBuildVariantText(variantID));
             });
}

bool PricingStore::variantHasUsablePrice(const CardID& cardID, const std::optional<CardVariantID>& variantID)
{
    // Snapshots may hold NULL where there is no variant, so the column is folded to the same empty
    // string that is bound. NULL = '' is not true, and without COALESCE those prices would be
    // overlooked.
    return m_db.scalarInt(
               "SELECT COUNT(*) FROM price_snapshots WHERE card_id = ? AND COALESCE(card_variant_id, '') = ? "
               "AND " +
                   SQL::usablePricePredicate() + ";",
               [&](SQLiteStatement& statement) {
                   bindAll(statement, cardID.rawValue(), pricingStorePriceBuildVariantText(variantID));
               }) > 0;
}

// An amount counts when either its text or its numeric column is filled. A snapshot with a low and
// a high but no mid passes; one with only a low does not. The size of the amount is not tested, so
// a numeric zero counts as present.
bool PricingStore::variantHasCanonicalTCGplayerPrice(const CardID& cardID,
                                                     const std::optional<CardVariantID>& variantID)
{
    // Market or mid, or a low-high range; trend and average do not make a canonical TCGplayer price.
    return m_db.scalarInt(
               "SELECT COUNT(*) FROM price_snapshots WHERE card_id = ? AND COALESCE(card_variant_id, '') = ? "
               "AND marketplace_id = 'mkt-tcgplayer' AND ("
               "(market_text IS NOT NULL AND market_text != '') OR (mid_text IS NOT NULL AND mid_text != '') "
               "OR market IS NOT NULL OR mid IS NOT NULL "
               "OR (((low_text IS NOT NULL AND low_text != '') OR low IS NOT NULL) "
               "AND ((high_text IS NOT NULL AND high_text != '') OR high IS NOT NULL)));",
               [&](SQLiteStatement& statement) {
                   bindAll(statement, cardID.rawValue(), pricingStorePriceBuildVariantText(variantID));
               }) > 0;
}

} // namespace tessavane
