/*
 * Queues changed variant and marker records for sync, and applies market observations that were
 * parked earlier. Publication rebuilds the records from the tables and compares their hashes with
 * the outbox, so repeating it without a change queues nothing. The retry decodes parked payloads,
 * hands them to the pricing store and removes those that are no longer missing something.
 */
#include "data/database/statement_values.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "models/cloud_sync/sync_json.h"

namespace tessavane {
namespace {

// Uses the hash the record already carries and computes it from the fields only when that entry is
// absent.
std::string ownedVariantRecordHash(const PersonalSyncRecord& record)
{
    const auto found = record.fieldModifiedAt.find("enrichmentHash");
    return found != record.fieldModifiedAt.end() ? found->second : OwnedVariantSync::enrichmentHash(record.fields);
}

bool ownedVariantRetryApplied(MarketObservationApplyOutcome outcome)
{
    return outcome == MarketObservationApplyOutcome::inserted || outcome == MarketObservationApplyOutcome::updated;
}

} // namespace

// Without a card, the records of the whole collection are considered.
void OwnedVariantStore::publishOwnedVariantEnrichment(const std::optional<CardID>& cardID)
{
    const auto lock = m_db.exclusiveAccess();
    SyncOutboxStore outbox(m_db);
    bool queued = false;
    const auto narrowing = cardID ? std::optional<std::string>(cardID->rawValue()) : std::nullopt;
    for (auto& record : ownedVariantRecords(narrowing, std::nullopt)) {
        const auto type = SyncEntityType::cardVariant;
        const auto metadata = outbox.entityMetadataRaw(type, record.recordName);
        // Without this check, each repeated hydration would raise the version and send the same
        // content again.
        if (metadata && outbox.holdsUnchangedRecord(type, record.recordName, *metadata, "enrichmentHash",
                                                    ownedVariantRecordHash(record))) {
            continue;
        }
        // Replaces the version set when the record was built. A result of 1 marks the first
        // publication and is sent as a create, a higher one as an update.
        record.syncVersion = SyncRecordValues::nextVersion(metadata);
        outbox.enqueueOutbox(record, record.syncVersion == 1 ? SyncOperation::create : SyncOperation::update, false);
        queued = true;
    }
    // The revision moves once per call however many records were queued, and not at all when
    // nothing changed.
    if (queued) {
        outbox.bumpLocalCollectionRevision();
    }
}

// Counts across the table when no card is given. The per-card count is what decides between
// succeeded and empty when verdicts arrive by sync or import.
std::int64_t OwnedVariantStore::providerConfirmedVariantCount(const std::optional<CardID>& cardID)
{
    if (!cardID) {
        return m_db.scalarInt("SELECT COUNT(*) FROM enriched_card_variants WHERE provenance = 'provider_confirmed';");
    }
    return m_db.scalarInt(
        "SELECT COUNT(*) FROM enriched_card_variants WHERE provenance = 'provider_confirmed' AND card_id = ?;",
        [&](SQLiteStatement& s) { bindAll(s, *cardID); });
}

// Returns how many observations were inserted or updated. With neither argument set, each parked
// row is tried.
std::int64_t OwnedVariantStore::retryDeferredMarketObservations(const std::optional<std::string>& variantID,
                                                                const std::optional<std::string>& cardID)
{
    std::vector<std::string> filters;
    if (variantID) {
        filters.emplace_back("variant_id = ?");
    }
    if (cardID) {
        // Only a coarse filter on the raw text: searching for card "x-1" also finds payloads of
        // "x-10". The decoded cardID is compared exactly further down.
        filters.emplace_back("payload_json LIKE ?");
    }
    std::string sql = "SELECT record_name, payload_json FROM deferred_market_observations";
    for (std::size_t index = 0; index < filters.size(); ++index) {
        sql += (index == 0 ? " WHERE " : " AND ") + filters[index];
    }
    sql += ";";
    const auto lock = m_db.exclusiveAccess();
    // The rows are read into memory first, because the loop deletes from the same table. The
    // values are bound in the order in which the filters were added.
    const auto parked = m_db.query(
        sql,
        [&](SQLiteStatement& s) {
            StatementBinder bind{s};
            if (variantID) {
                bind(*variantID);
            }
            if (cardID) {
                bind("%" + *cardID + "%");
            }
        },
        [](SQLiteStatement& row) { return std::pair(row.text(0).value_or(""), row.text(1).value_or("")); });
    PricingStore pricing(m_db);
    std::int64_t applied = 0;
    for (const auto& [recordName, payload] : parked) {
        PersonalSyncRecord record;
        try {
            record = SyncJSON::decode(payload);
        } catch (const std::exception&) {
            continue; // stays parked
        }
        if (cardID) {
            const auto card = record.fields.find("cardID");
            if (card == record.fields.end() || card->second != *cardID) {
                continue;
            }
        }
        const auto outcome = pricing.applyRemoteMarketObservation(record);
        // The observation still lacks something it needs, so its row is kept for a later retry.
        if (outcome == MarketObservationApplyOutcome::ignoredMissing) {
            continue;
        }
        // Any other outcome ends the parking, including those that changed nothing and are not
        // counted below.
        m_db.run("DELETE FROM deferred_market_observations WHERE record_name = ?;",
                 [&](SQLiteStatement& s) { bindAll(s, recordName); });
        applied += ownedVariantRetryApplied(outcome) ? 1 : 0;
    }
    return applied;
}

} // namespace tessavane
