/*
 * Carries the newest price observation of each owned card, variant and marketplace between the
 * local tables and personal sync records. Going out, rows become records with a canonical hash,
 * are compared with the outbox metadata and are queued when they differ. Coming in, a record is
 * checked against the local cards, marketplaces and variants, its times are capped, and it is
 * ranked against the newest local row before it is stored. Both directions rely on one fixed order
 * of the ten price figures, and both hold the database lock while they compare and write.
 */
#include "data/database/statement_values.h"
#include "data/stores/pricing/price_snapshot_row.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "foundation/decimal/decimal.h"
#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/sync_json.h"

#include <array>
#include <chrono>
#include <string>

namespace tessavane {
namespace {

// The order is a contract: a position here is also the position in
// OwnedMarketObservationRow::figures and MarketObservationSync::figureKeys, and it sets the column
// numbers read below. Adding or moving a name also means changing the offsets 6, 16 and 26 to 29
// in ownedMarketObservationRow and the column list of the INSERT.
constexpr std::array<std::string_view, 10> marketObservationFigureColumns{
    "low", "mid", "high", "market", "direct_low", "average", "trend", "avg_1_day", "avg_7_day", "avg_30_day",
};

// How far ahead of this device's clock a received time may be before it counts as this clock's time.
constexpr auto marketObservationClockTolerance = std::chrono::minutes(5);

// The newest observation of one owned group, every value as text (NULL as empty).
struct OwnedMarketObservationRow {
    std::string cardID;
    std::string variantID;
    std::string marketplaceID;
    std::string marketplaceName;
    std::string currency;
    std::string conditionID;
    // Held in the order of marketObservationFigureColumns. An empty entry means no figure, which
    // is different from a price of "0".
    std::array<std::string, 10> figures;
    std::string providerTimestamp;
    std::string retrievedAt;
    std::string dataSource;
    std::string observationHash;
};

// Builds the SELECT that ownedMarketObservationRow reads by column number: 0 to 5 identify the
// observation, 6 to 15 are the figures as text, 16 to 25 are their REAL copies, and 26 to 29 are
// the times, source and hash. The text holds a placeholder only when narrowedToCards is set, so
// the caller must bind a value in exactly that case.
std::string ownedMarketObservationSelect(bool narrowedToCards, bool fromKeptRows)
{
    std::string columns = "card_id, COALESCE(card_variant_id, ''), marketplace_id, COALESCE(marketplace_name, ''), "
                          "COALESCE(currency, ''), COALESCE(condition_id, '')";
    for (const auto name : marketObservationFigureColumns) {
        columns.append(", ").append(name).append("_text");
    }
    for (const auto name : marketObservationFigureColumns) {
        columns.append(", ").append(name);
    }
    columns += ", COALESCE(provider_timestamp, ''), COALESCE(retrieved_at, ''), COALESCE(data_source, ''), "
               "COALESCE(observation_hash, '')";
    // The narrowed form takes the card IDs as one JSON array and still tests ownership, so an ID
    // outside the collection gives no row. As the list sits inside IN, an ID named twice does not
    // double its rows.
    const std::string ownedCards =
        narrowedToCards ? "SELECT value FROM json_each(?) WHERE EXISTS (SELECT 1 FROM collection_items ci WHERE "
                          "ci.card_id = value)"
                        : "SELECT DISTINCT card_id FROM collection_items";
    // The kept table is read without ranking, so it must already hold one current row per group;
    // the caller decides that with newestObservationsUsable(). The ranked query further down joins
    // the variant with IS, because NULL = NULL is not true in SQL and every group without a
    // variant would otherwise drop out.
    if (fromKeptRows) {
        return "SELECT " + columns + " FROM price_snapshot_newest WHERE card_id IN (" + ownedCards + ");";
    }
    // The newest retrieval time of each group comes from the covering index alone; only the rows retrieved at that
    // time are read and ranked (a NULL and an empty variant meet again in the ranking). Ranking every row of a card
    // would read each of its observations from the table.
    return "SELECT " + columns +
           " FROM (\n  SELECT ps.*, ROW_NUMBER() OVER (PARTITION BY ps.card_id, COALESCE(ps.card_variant_id, ''), "
           "ps.marketplace_id ORDER BY " +
           newestObservationOrder("ps") +
           ") AS rn\n  FROM (SELECT card_id, card_variant_id, marketplace_id, MAX(retrieved_at) AS newest_at "
           "FROM price_snapshots WHERE card_id IN (" +
           ownedCards +
           ") GROUP BY card_id, card_variant_id, marketplace_id) newest\n"
           "  JOIN price_snapshots ps ON ps.card_id = newest.card_id AND ps.card_variant_id IS newest.card_variant_id "
           "AND ps.marketplace_id = newest.marketplace_id AND ps.retrieved_at = newest.newest_at\n)\nWHERE rn = 1;";
}

// The text column unchanged when not empty, else a finite REAL copy as decimal text, else empty.
std::string marketObservationFigureText(const SQLiteStatement& row, int textColumn, int realColumn)
{
    // The text comes first because it keeps the digits as they were stored; a double cannot carry
    // the trailing zero of "1.10".
    if (auto text = row.text(textColumn); text && !text->empty()) {
        return std::move(*text);
    }
    const auto stored = Decimal::fromStoredDouble(row.optionalDouble(realColumn));
    return stored ? stored->description() : std::string();
}

OwnedMarketObservationRow ownedMarketObservationRow(const SQLiteStatement& row)
{
    OwnedMarketObservationRow result;
    result.cardID = row.text(0).value_or("");
    result.variantID = row.text(1).value_or("");
    result.marketplaceID = row.text(2).value_or("");
    result.marketplaceName = row.text(3).value_or("");
    result.currency = row.text(4).value_or("");
    result.conditionID = row.text(5).value_or("");
    // Each figure is read from a pair of columns ten apart: index 3, market, takes its text from
    // column 9 and falls back to the REAL copy in column 19.
    for (int index = 0; index < 10; ++index) {
        result.figures[static_cast<std::size_t>(index)] = marketObservationFigureText(row, 6 + index, 16 + index);
    }
    result.providerTimestamp = row.text(26).value_or("");
    result.retrievedAt = row.text(27).value_or("");
    result.dataSource = row.text(28).value_or("");
    result.observationHash = row.text(29).value_or("");
    return result;
}

// Leaves out observationHash, because ownedMarketObservationRecords first computes the hash from
// this map and adds it afterwards.
SyncFieldMap marketObservationFields(const OwnedMarketObservationRow& row)
{
    SyncFieldMap fields{
        {"cardID", row.cardID},
        {"variantID", row.variantID},
        {"marketplaceID", row.marketplaceID},
        {"marketplaceName", row.marketplaceName},
        {"currency", row.currency},
        {"conditionID", row.conditionID},
        {"providerTimestamp", row.providerTimestamp},
        {"retrievedAt", row.retrievedAt},
        {"dataSource", row.dataSource},
    };
    // Pairs by index alone, so a different order in figureKeys would put a price under the wrong
    // key without any error.
    for (std::size_t index = 0; index < row.figures.size(); ++index) {
        fields[std::string(MarketObservationSync::figureKeys[index])] = row.figures[index];
    }
    return fields;
}

// An absent key and an empty value read the same, so a sender may leave out a field it has no
// value for.
std::string marketObservationField(const SyncFieldMap& fields, std::string_view key)
{
    const auto found = fields.find(std::string(key));
    return found == fields.end() ? std::string() : found->second;
}

// Used for the columns that may go without a value, and for the currency, where the empty optional
// lets value_or supply the default.
std::optional<std::string> marketObservationNonEmpty(const SyncFieldMap& fields, std::string_view key)
{
    auto value = marketObservationField(fields, key);
    if (value.empty()) {
        return std::nullopt;
    }
    return value;
}

// A received time as this device keeps it: one further ahead than the tolerance becomes now. None for text that is
// no time at all.
std::optional<std::string> receivedObservationTime(const std::string& text, Timestamp now)
{
    const auto instant = ISO8601::date(text);
    if (!instant) {
        return std::nullopt;
    }
    // With now at 12:00, a time of 12:05 is kept and 12:06 becomes 12:00. Without the cap, a
    // device whose clock runs fast would outrank every later observation until real time caught
    // up. A time within the tolerance is returned as the received text, not formatted anew.
    if (*instant > now + marketObservationClockTolerance) {
        return ISO8601::string(now);
    }
    return text;
}

} // namespace

// Counts groups rather than snapshots: three priced snapshots of one card, variant and marketplace
// count once. Each snapshot is tested for a price, not just the newest of its group.
std::int64_t PricingStore::ownedMarketObservationCount()
{
    std::string priced;
    for (const auto name : marketObservationFigureColumns) {
        // COALESCE makes NULL and empty text the same, so neither counts as a price.
        priced.append(priced.empty() ? "" : " OR ").append("COALESCE(ps.").append(name).append("_text, '') <> ''");
    }
    priced += " OR ps.market IS NOT NULL OR ps.low IS NOT NULL OR ps.mid IS NOT NULL OR ps.high IS NOT NULL";
    // The parentheses around the price tests are needed: AND binds tighter than OR, so without
    // them a priced snapshot of a card nobody owns would be counted too.
    return m_db.scalarInt("SELECT COUNT(*) FROM (\n  SELECT 1 FROM price_snapshots ps\n"
                          "  WHERE ps.card_id IN (SELECT DISTINCT card_id FROM collection_items) AND (" +
                          priced + ")\n  GROUP BY ps.card_id, COALESCE(ps.card_variant_id, ''), ps.marketplace_id\n);");
}

// No list means every owned card, while an empty list means no card at all. The records come back
// with a provisional version, which publishOwnedMarketObservations replaces before queueing.
std::vector<PersonalSyncRecord>
PricingStore::ownedMarketObservationRecords(const std::optional<std::vector<CardID>>& cardIDs)
{
    // The lock spans the check that the kept rows are usable and the query that relies on the
    // answer. publishOwnedMarketObservations already holds it when it calls this, so the lock has
    // to allow nested use.
    const auto lock = m_db.exclusiveAccess();
    if (cardIDs && cardIDs->empty()) {
        return {};
    }
    const auto rows = m_db.query(
        ownedMarketObservationSelect(cardIDs.has_value(), newestObservationsUsable()),
        [&](SQLiteStatement& statement) {
            if (cardIDs) {
                StatementBinder{statement}(SQLiteInList(*cardIDs));
            }
        },
        [](SQLiteStatement& row) { return ownedMarketObservationRow(row); });
    if (rows.empty()) {
        return {};
    }
    SyncOutboxStore outbox(m_db);
    const auto deviceID = outbox.ensureInstallationIdentity(false);
    std::vector<PersonalSyncRecord> records;
    records.reserve(rows.size());
    for (const auto& row : rows) {
        auto fields = marketObservationFields(row);
        // A newest row without a price or a retrieval time is skipped, and no older row of its
        // group steps in. The time is required because it becomes the record's updatedAt.
        if (!MarketObservationSync::hasNumericPrice(fields) || row.retrievedAt.empty()) {
            continue;
        }
        const auto hash =
            MarketObservationSync::canonicalHash(row.observationHash, row.cardID, row.variantID, row.marketplaceID,
                                                 row.currency, row.providerTimestamp, fields);
        fields["observationHash"] = hash;
        PersonalSyncRecord record;
        record.recordType = SyncEntityType::marketObservation;
        record.recordName = MarketObservationSync::recordName(row.cardID, row.variantID, row.marketplaceID);
        const auto metadata = outbox.entityMetadataRaw(record.recordType, record.recordName);
        // An entity the outbox has no metadata for starts at version 1.
        record.syncVersion = metadata ? metadata->version : 1;
        record.originDeviceID = deviceID;
        // This is the time of the observation, not of the export, so building the record again
        // from the same row gives the same value and the publish step can recognise it as
        // unchanged.
        record.updatedAt = row.retrievedAt;
        record.fields = std::move(fields);
        // The value under this key is the hash, not a time. The publish step reads it back with
        // at(), which throws if the key is absent.
        record.fieldModifiedAt = {{"observationHash", hash}};
        record.payloadVersion = 1;
        records.push_back(std::move(record));
    }
    return records;
}

// Queues only what differs from the outbox's own bookkeeping, so a second call with no new
// observation queues nothing. The lock is held from building the records to queueing them, so the
// prices cannot change in between.
void PricingStore::publishOwnedMarketObservations(const std::optional<std::vector<CardID>>& cardIDs)
{
    const auto lock = m_db.exclusiveAccess();
    auto records = ownedMarketObservationRecords(cardIDs);
    if (records.empty()) {
        return;
    }
    SyncOutboxStore outbox(m_db);
    // The queued records and the revision bump belong together: a failure part of the way must not
    // leave one without the other.
    m_db.transaction([&] {
        bool queued = false;
        for (auto& record : records) {
            const auto metadata = outbox.entityMetadataRaw(record.recordType, record.recordName);
            // A record is skipped only when metadata exists, its time matches and the outbox
            // confirms the same hash. Comparing the time alone would miss a changed price that
            // kept its retrieval time.
            if (metadata && metadata->updatedAt == record.updatedAt &&
                outbox.holdsUnchangedRecord(record.recordType, record.recordName, *metadata, "observationHash",
                                            record.fieldModifiedAt.at("observationHash"))) {
                continue;
            }
            record.syncVersion = SyncRecordValues::nextVersion(metadata);
            // Version 1 goes out as a create and any other version as an update, so the version
            // has to be set on the line before.
            outbox.enqueueOutbox(record, record.syncVersion != 1 ? SyncOperation::update : SyncOperation::create,
                                 false);
            queued = true;
        }
        // The revision moves once per batch, however many records were queued, and stays put when
        // all were skipped.
        if (queued) {
            outbox.bumpLocalCollectionRevision();
        }
    });
}

// Reads the clock once, so all times in the record are judged against the same moment.
MarketObservationApplyOutcome PricingStore::applyRemoteMarketObservation(const PersonalSyncRecord& record)
{
    return applyRemoteMarketObservation(record, std::chrono::system_clock::now());
}

// Tests the record's own content first, then the local rows it refers to, then its rank against
// the newest local observation. Everything refused before the transaction leaves the snapshots and
// the sync metadata untouched; the one write on that path is the deferral of a record whose
// variant is unknown.
MarketObservationApplyOutcome PricingStore::applyRemoteMarketObservation(const PersonalSyncRecord& record,
                                                                         Timestamp now)
{
    // A deletion is refused outright and removes no local price.
    if (record.deleted) {
        return MarketObservationApplyOutcome::rejected;
    }
    const auto& fields = record.fields;
    if (!MarketObservationSync::hasNumericPrice(fields)) {
        return MarketObservationApplyOutcome::ignoredMissing;
    }
    const auto cardID = marketObservationField(fields, "cardID");
    const auto variantID = marketObservationField(fields, "variantID");
    const auto marketplaceID = marketObservationField(fields, "marketplaceID");
    if (cardID.empty() || marketplaceID.empty()) {
        return MarketObservationApplyOutcome::ignoredMissing;
    }
    // Taken before the look-ups, so a card, marketplace or variant found here is still there when
    // the snapshot that refers to it is inserted.
    const auto lock = m_db.exclusiveAccess();
    const auto exists = [&](std::string_view sql, const std::string& id) {
        return m_db.scalarInt(sql, [&](SQLiteStatement& statement) { StatementBinder{statement}(id); }) > 0;
    };
    if (!exists("SELECT COUNT(*) FROM cards WHERE id = ?;", cardID)) {
        return MarketObservationApplyOutcome::ignoredMissing;
    }
    if (!exists("SELECT COUNT(*) FROM marketplaces WHERE id = ?;", marketplaceID)) {
        return MarketObservationApplyOutcome::rejected;
    }
    // Runs after the card and marketplace checks, so a record is set aside only when the variant
    // is the one reference not found. It is stored as received, before its times and hash are
    // looked at, and the caller gets the same outcome as for an unknown card.
    if (!variantID.empty() && !exists("SELECT COUNT(*) FROM card_variants WHERE id = ?;", variantID)) {
        storeDeferredMarketObservation(record, CardVariantID(variantID));
        return MarketObservationApplyOutcome::ignoredMissing;
    }
    // updatedAt stands in only when the key is absent; a retrievedAt that is present but
    // unreadable gets no substitute and ends the call below.
    const auto retrievedText = fields.contains("retrievedAt") ? fields.at("retrievedAt") : record.updatedAt;
    const auto hash = marketObservationField(fields, "observationHash");
    const auto retrievedAt = receivedObservationTime(retrievedText, now);
    // Without a retrieval time and a hash the observation can be neither ranked nor recognised
    // when it arrives again.
    if (!retrievedAt || hash.empty()) {
        return MarketObservationApplyOutcome::ignoredMissing;
    }
    // A provider time that is no time is dropped rather than let its text outrank real ones.
    const auto providerTimestamp =
        receivedObservationTime(marketObservationField(fields, "providerTimestamp"), now).value_or("");
    // The capped times are the ones ranked here and stored later, never the raw received ones.
    const MarketObservationAuthority incoming{*retrievedAt, providerTimestamp, hash};

    // The bookkeeping keeps the time this device stored, so the next publish does not see a change.
    auto accepted = record;
    // An updatedAt that is no time stays as it was received.
    if (const auto updatedAt = receivedObservationTime(record.updatedAt, now)) {
        accepted.updatedAt = *updatedAt;
    }
    SyncOutboxStore outbox(m_db);
    // Shared by the identical and the newer case. An older record is not acknowledged, so the
    // metadata of the newer local observation stays as it is.
    const auto acknowledge = [&] {
        outbox.upsertEntityMetadata(accepted, false);
        outbox.markEntitySynced(accepted.recordType, accepted.recordName, accepted.syncVersion);
    };
    return m_db.transaction([&] {
        // Read inside the transaction, so the ranking and the insert that follows from it act on
        // the same local state. It is empty when the group has no observation yet.
        const auto local = latestMarketObservationAuthority(cardID, variantID, marketplaceID);
        switch (MarketObservationSync::precedence(local, incoming)) {
        case MarketObservationPrecedence::localNewer:
            return MarketObservationApplyOutcome::ignoredOlder;
        case MarketObservationPrecedence::identical: {
            const auto metadata = outbox.entityMetadataRaw(record.recordType, record.recordName);
            // Metadata that is synced and strictly later must not be set back: with metadata at
            // 12:10 and an incoming retrieval time of 12:00, nothing is written. At equal times
            // the record is acknowledged again.
            const bool alreadyCurrent =
                metadata && metadata->updatedAt && *metadata->updatedAt > incoming.retrievedAt && metadata->lastSynced;
            if (!alreadyCurrent) {
                acknowledge();
            }
            return MarketObservationApplyOutcome::ignoredIdentical;
        }
        case MarketObservationPrecedence::incomingNewer:
            break;
        }
        // A snapshot with this hash may already be stored without being the newest of its group.
        // No second row is added then, yet the record is still acknowledged and reported as
        // updated or inserted.
        if (!snapshotExists(hash)) {
            // Has to be asked before the insert, because the new snapshot itself can change the
            // answer. The stamp is renewed afterwards only if the kept rows were usable
            // beforehand; otherwise rows that were already out of step would be marked as current.
            const bool newestUsable = newestObservationsUsable();
            insertSyncedMarketObservation(fields, incoming, variantID);
            keepNewestObservation(CardID(cardID),
                                  variantID.empty() ? std::nullopt : std::optional<CardVariantID>(variantID),
                                  MarketplaceID(marketplaceID));
            if (newestUsable) {
                stampNewestObservationsAfterAdding(1);
            }
        }
        acknowledge();
        return local ? MarketObservationApplyOutcome::updated : MarketObservationApplyOutcome::inserted;
    });
}

// Fetches the newest local observation of one group in the form that precedence compares. An empty
// variantID means the card without a variant, which both queries match as an empty string.
std::optional<MarketObservationAuthority>
PricingStore::latestMarketObservationAuthority(const std::string& cardID, const std::string& variantID,
                                               const std::string& marketplaceID)
{
    std::string figureTexts;
    for (const auto name : marketObservationFigureColumns) {
        figureTexts.append(", COALESCE(ps.").append(name).append("_text, '')");
    }
    const std::string columns = "SELECT COALESCE(ps.retrieved_at, ''), COALESCE(ps.provider_timestamp, ''), "
                                "COALESCE(ps.observation_hash, ''), COALESCE(ps.currency, '')" +
                                figureTexts;
    // Both forms take the same three placeholders in the order card, marketplace, variant, so one
    // binder serves either. That order differs from the parameters of this function.
    const std::string sql = newestObservationsUsable()
                                ? columns + " FROM price_snapshot_newest ps\n"
                                            "WHERE ps.card_id = ? AND ps.marketplace_id = ? AND ps.variant_key = ?;"
                                : columns +
                                      " FROM price_snapshots ps\n"
                                      "WHERE ps.card_id = ? AND ps.marketplace_id = ? AND "
                                      "COALESCE(ps.card_variant_id, '') = ?\n"
                                      "ORDER BY " +
                                      newestObservationOrder("ps") + " LIMIT 1;";
    return m_db.queryOne(
        sql, [&](SQLiteStatement& statement) { StatementBinder{statement}(cardID, marketplaceID, variantID); },
        [&](SQLiteStatement& row) {
            MarketObservationAuthority authority{row.text(0).value_or(""), row.text(1).value_or(""),
                                                 row.text(2).value_or("")};
            SyncFieldMap figures;
            // Columns 0 to 3 hold the two times, the hash and the currency, so the figures start
            // at 4: index 3, market, is read from column 7.
            for (std::size_t index = 0; index < MarketObservationSync::figureKeys.size(); ++index) {
                figures[std::string(MarketObservationSync::figureKeys[index])] =
                    row.text(4 + static_cast<int>(index)).value_or("");
            }
            // The stored hash passes through the same function that produces the hash of published
            // records, with the figures and the currency as further input.
            authority.observationHash =
                MarketObservationSync::canonicalHash(authority.observationHash, cardID, variantID, marketplaceID,
                                                     row.text(3).value_or(""), authority.providerTimestamp, figures);
            return authority;
        });
}

// Stores the observation under a new random ID with the capped times from the caller. It checks
// only the condition itself, so the card, marketplace and variant must have been verified
// beforehand.
void PricingStore::insertSyncedMarketObservation(const SyncFieldMap& fields, const MarketObservationAuthority& times,
                                                 const std::string& variantID)
{
    std::optional<std::string> conditionID = marketObservationNonEmpty(fields, "conditionID");
    // An unknown condition costs the row its condition but not its price.
    if (conditionID && m_db.scalarInt("SELECT COUNT(*) FROM conditions WHERE id = ?;",
                                      [&](SQLiteStatement& s) { StatementBinder{s}(*conditionID); }) == 0) {
        conditionID.reset();
    }
    // The default affects only the stored column; the hash is kept as the sender computed it.
    const auto currency = marketObservationNonEmpty(fields, "currency").value_or("USD");
    m_db.run("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_product_id, marketplace_id, "
             "currency, condition_id, provider_timestamp, retrieved_at, low_text, mid_text, high_text, market_text, "
             "direct_low_text, average_text, trend_text, avg_1_day_text, avg_7_day_text, avg_30_day_text, "
             "observation_hash, data_source, observation_kind, marketplace_name)\n"
             "VALUES (?, ?, ?, NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'personal_sync', ?);",
             [&](SQLiteStatement& statement) {
                 // One binder is called three times and carries on where it stopped, so the calls
                 // must follow the order of the placeholders.
                 StatementBinder bind{statement};
                 bind(UUID::random().lowercasedString(), marketObservationField(fields, "cardID"),
                      variantID.empty() ? std::nullopt : std::optional<std::string>(variantID),
                      marketObservationField(fields, "marketplaceID"), currency, conditionID,
                      times.providerTimestamp.empty() ? std::nullopt
                                                      : std::optional<std::string>(times.providerTimestamp),
                      times.retrievedAt);
                 // The figures are bound by position, so figureKeys has to run in the order of the
                 // INSERT's text columns, from low_text to avg_30_day_text. The REAL columns are
                 // not filled here.
                 for (const auto key : MarketObservationSync::figureKeys) {
                     bind(marketObservationNonEmpty(fields, key));
                 }
                 bind(times.observationHash, marketObservationNonEmpty(fields, "dataSource"),
                      marketObservationNonEmpty(fields, "marketplaceName"));
             });
}

// Keeps one waiting record per record name. A later arrival replaces the variant and payload
// without any comparison of times, while created_at keeps the moment of the first.
void PricingStore::storeDeferredMarketObservation(const PersonalSyncRecord& record, const CardVariantID& variantID)
{
    m_db.run("INSERT INTO deferred_market_observations (record_name, variant_id, payload_json, created_at) "
             "VALUES (?, ?, ?, ?)\n"
             "ON CONFLICT(record_name) DO UPDATE SET variant_id = excluded.variant_id, "
             "payload_json = excluded.payload_json;",
             [&](SQLiteStatement& statement) {
                 StatementBinder{statement}(record.recordName, variantID, SyncJSON::encode(record),
                                            ISO8601::nowString());
             });
}

} // namespace tessavane
