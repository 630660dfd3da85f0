/*
 * Moves variant verdicts and hydration markers between this device, its sync peers and enrichment
 * documents. Outgoing data is limited to cards in the collection and is built from the verdict and
 * hydration tables into named, hashed sync records. Incoming sync records are checked, compared
 * with what is stored, written, projected into the catalog and then acknowledged in the outbox.
 * Imported documents pass similar checks, but their cards are settled together after the last
 * record.
 */
#include "data/database/statement_values.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"

#include <algorithm>
#include <set>

namespace tessavane {
namespace {

// Used as the body of an IN list by the queries below. A verdict stays in the database when its
// card has no collection item, but it is neither synced nor exported.
constexpr std::string_view ownedVariantOwnedCards = "SELECT DISTINCT card_id FROM collection_items WHERE card_id "
                                                    "IS NOT NULL";

// A missing key and an empty value look the same to the caller; use the optional variant where the
// difference matters.
std::string ownedVariantField(const SyncFieldMap& fields, const char* key)
{
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

// Null means the key is absent. A key sent with an empty value comes back as an empty string, not
// as null.
std::optional<std::string> ownedVariantOptionalField(const SyncFieldMap& fields, const char* key)
{
    const auto found = fields.find(key);
    return found == fields.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// The fallback stands in for an absent key only, so a provider sent as empty text stays empty.
std::string ownedVariantFieldOr(const SyncFieldMap& fields, const char* key, std::string fallback)
{
    const auto found = fields.find(key);
    return found == fields.end() ? std::move(fallback) : found->second;
}

} // namespace

std::vector<PersonalSyncRecord> OwnedVariantStore::exportOwnedVariantRecords()
{
    return ownedVariantRecords(std::nullopt, std::nullopt);
}

// Builds variant records first and hydration markers after them, each group in a fixed order. Both
// arguments narrow the result and an unset one has no effect. A variant record is named by its
// variant id, a marker by "hydration." followed by the card id.
std::vector<PersonalSyncRecord> OwnedVariantStore::ownedVariantRecords(const std::optional<std::string>& cardID,
                                                                       const std::optional<std::string>& recordName)
{
    // The narrowing keeps one card's publication from building the records of the whole collection.
    const auto bindNarrowing = [&](SQLiteStatement& s) { bindAll(s, cardID, recordName); };
    const auto lock = m_db.exclusiveAccess();
    // Each filter first tests its parameter for null, which is how an unset argument switches it
    // off. The numbered parameters let one bound value serve both places.
    const auto variantMaps =
        m_db.query("SELECT id, card_id, provider, provider_card_id, provider_variant_key, display_name, provenance, "
                   "COALESCE(hydrated_at, ''), COALESCE(provider_updated_at, ''), COALESCE(document_checksum, '')\n"
                   "FROM enriched_card_variants WHERE provenance IN ('provider_confirmed', 'provider_rejected')\n"
                   "  AND card_id IN (" +
                       std::string(ownedVariantOwnedCards) +
                       ")\n  AND (?1 IS NULL OR card_id = ?1) AND (?2 IS NULL OR id = ?2)\nORDER BY id;",
                   bindNarrowing, [](SQLiteStatement& row) {
                       // Null times and checksums are sent as empty strings, so each key is
                       // present in the map. Incoming records are compared with this map as a
                       // whole: adding or dropping a field here makes records differ that were
                       // equal before.
                       return SyncFieldMap{
                           {"recordKind", std::string(toString(OwnedVariantSyncKind::variant))},
                           {"variantID", row.text(0).value_or("")},
                           {"cardID", row.text(1).value_or("")},
                           {"provider", row.text(2).value_or("")},
                           {"providerCardID", row.text(3).value_or("")},
                           {"providerVariantKey", row.text(4).value_or("")},
                           {"displayName", row.text(5).value_or("")},
                           {"provenance", row.text(6).value_or("")},
                           {"hydratedAt", row.text(7).value_or("")},
                           {"providerUpdatedAt", row.text(8).value_or("")},
                           {"documentChecksum", row.text(9).value_or("")},
                       };
                   });
    // A marker tells other devices that a card was looked up without a confirmed variant. Cards
    // with a confirmed verdict are left out, because their variant records already say so. For
    // card "abc" the record name filter has to be "hydration.abc", matching the name given below.
    const auto markerMaps = m_db.query(
        "SELECT card_id, provider, provider_card_id, status, COALESCE(hydrated_at, ''), "
        "COALESCE(provider_updated_at, ''), COALESCE(document_checksum, '')\n"
        "FROM owned_variant_hydration h WHERE status IN ('empty', 'permanent_failure')\n"
        "  AND card_id IN (" +
            std::string(ownedVariantOwnedCards) +
            ")\n"
            "  AND NOT EXISTS (SELECT 1 FROM enriched_card_variants e WHERE e.card_id = h.card_id "
            "AND e.provenance = 'provider_confirmed')\n"
            "  AND (?1 IS NULL OR card_id = ?1) AND (?2 IS NULL OR 'hydration.' || card_id = ?2)\nORDER BY card_id;",
        bindNarrowing, [](SQLiteStatement& row) {
            return SyncFieldMap{
                {"recordKind", std::string(toString(OwnedVariantSyncKind::hydration))},
                {"cardID", row.text(0).value_or("")},
                {"provider", row.text(1).value_or("")},
                {"providerCardID", row.text(2).value_or("")},
                {"hydrationStatus", row.text(3).value_or("")},
                {"hydratedAt", row.text(4).value_or("")},
                {"providerUpdatedAt", row.text(5).value_or("")},
                {"documentChecksum", row.text(6).value_or("")},
            };
        });
    std::vector<PersonalSyncRecord> records;
    records.reserve(variantMaps.size() + markerMaps.size());
    for (const auto& fields : variantMaps) {
        records.push_back(ownedVariantSyncRecord(ownedVariantField(fields, "variantID"), fields));
    }
    for (const auto& fields : markerMaps) {
        records.push_back(ownedVariantSyncRecord("hydration." + ownedVariantField(fields, "cardID"), fields));
    }
    return records;
}

// Wraps a field map in the envelope the outbox expects. The version is the one last recorded for
// this name, or 1 when there is none; publication replaces it with the next version before
// queueing.
PersonalSyncRecord OwnedVariantStore::ownedVariantSyncRecord(const std::string& name, SyncFieldMap fields)
{
    SyncOutboxStore outbox(m_db);
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::cardVariant;
    record.recordName = name;
    const auto metadata = outbox.entityMetadataRaw(SyncEntityType::cardVariant, name);
    record.syncVersion = metadata ? metadata->version : 1;
    record.originDeviceID = outbox.ensureInstallationIdentity(false);
    const auto hydratedAt = ownedVariantField(fields, "hydratedAt");
    // A record without a hydration time is stamped with the current time, so its updatedAt changes
    // from one build to the next while its fields stay the same.
    record.updatedAt = hydratedAt.empty() ? ISO8601::nowString() : hydratedAt;
    // The hash must be taken before the fields are moved into the record on the next line, or it
    // would be computed over a moved-from map.
    record.fieldModifiedAt = {{"enrichmentHash", OwnedVariantSync::enrichmentHash(fields)}};
    record.fields = std::move(fields);
    record.payloadVersion = 1;
    return record;
}

// Looks up a variant or a marker by record name. The collection filter applies here too, so a
// stored verdict for a card without a collection item gives null.
std::optional<PersonalSyncRecord> OwnedVariantStore::localCardVariantRecord(const std::string& name)
{
    auto records = ownedVariantRecords(std::nullopt, name);
    if (records.empty()) {
        return std::nullopt;
    }
    return std::move(records.front());
}

// With the flag set, the metadata is overwritten by the incoming record's. Without it, metadata is
// written only if none exists yet. In both cases the entity is marked as synced at the incoming
// version.
void OwnedVariantStore::acknowledgeCardVariant(const PersonalSyncRecord& record, bool alwaysRecordMetadata)
{
    SyncOutboxStore outbox(m_db);
    if (alwaysRecordMetadata || !outbox.entityMetadataRaw(record.recordType, record.recordName)) {
        outbox.upsertEntityMetadata(record, false);
    }
    outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
}

// Applies one record from another device. The checks run from cheap to specific: tombstone, known
// card, identical content, marker or variant, validity, and last the comparison with the stored
// verdict. A record that fails the card or validity check is dropped without being acknowledged.
void OwnedVariantStore::applyRemoteCardVariant(const PersonalSyncRecord& record)
{
    const auto lock = m_db.exclusiveAccess();
    if (record.deleted) {
        // A tombstone touches only the bookkeeping; what this device learnt stays.
        SyncOutboxStore outbox(m_db);
        outbox.upsertEntityMetadata(record, true);
        outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
        return;
    }
    const auto& fields = record.fields;
    const auto kind = ownedVariantSyncKind(ownedVariantField(fields, "recordKind"));
    const auto cardID = ownedVariantField(fields, "cardID");
    // Nothing can be attached to a card this device does not have, so the record leaves no trace
    // here, neither a verdict nor sync metadata.
    if (cardID.empty() || !cardExists(cardID)) {
        return;
    }
    // When the content already matches, only the bookkeeping is updated, which spares the upsert,
    // the projection and the retry.
    if (const auto local = localCardVariantRecord(record.recordName); local && local->fields == fields) {
        acknowledgeCardVariant(record, false);
        return;
    }
    // Any kind other than hydration goes on as a variant and has to pass the checks below.
    if (kind == OwnedVariantSyncKind::hydration) {
        applyRemoteHydrationMarker(record);
        return;
    }
    const auto provenanceText = ownedVariantField(fields, "provenance");
    const auto provenance = ownedVariantProvenance(provenanceText);
    const auto key = ownedVariantField(fields, "providerVariantKey");
    // The id is derived again from card and key rather than taken from the record. Both the
    // variantID field and the record name must equal it, so a record cannot write to the row of
    // another card or key. Passing this test also guarantees that provenance holds a value when it
    // is dereferenced further down.
    const auto variantID = variantIdentifier(cardID, key);
    const bool valid = (provenance == OwnedVariantProvenance::providerConfirmed ||
                        provenance == OwnedVariantProvenance::providerRejected) &&
                       OwnedVariantIdentity::isConfirmedKey(key) &&
                       ownedVariantField(fields, "variantID") == variantID && record.recordName == variantID;
    if (!valid) {
        return;
    }
    // The stored verdict stays, but the record is still acknowledged as handled.
    if (incomingVariantLoses(variantID, fields)) {
        acknowledgeCardVariant(record, false);
        return;
    }
    const auto provider = ownedVariantFieldOr(fields, "provider", "tcgdex");
    upsertVariantVerdict(VariantVerdict{.id = variantID,
                                        .cardID = cardID,
                                        .provider = provider,
                                        .providerCardID = ownedVariantFieldOr(fields, "providerCardID", ""),
                                        .key = key,
                                        .provenance = *provenance,
                                        .hydratedAt = ownedVariantOptionalField(fields, "hydratedAt"),
                                        .providerUpdatedAt = ownedVariantOptionalField(fields, "providerUpdatedAt"),
                                        .documentChecksum = ownedVariantOptionalField(fields, "documentChecksum")});
    // A confirmation settles the card as succeeded. A rejection marks it as empty only if no
    // confirmed verdict is left, counted after the upsert. If a card has confirmed variants A and
    // B and B is now rejected, A still counts and the marker stays untouched; if B was the only
    // one, the card becomes empty.
    if (*provenance == OwnedVariantProvenance::providerConfirmed) {
        projectVariantIntoCatalog(CardID(cardID), provider, key, std::nullopt, std::nullopt);
        markHydrationFromSync(cardID, fields, OwnedVariantHydrationStatus::succeeded);
    } else if (providerConfirmedVariantCount(CardID(cardID)) == 0) {
        markHydrationFromSync(cardID, fields, OwnedVariantHydrationStatus::empty);
    }
    acknowledgeCardVariant(record, true);
    // Narrowed by variant rather than by card, since this record can only have changed the one
    // variant.
    retryDeferredMarketObservations(variantID, std::nullopt);
}

// Takes over another device's finding that a card has no confirmed variants. An unreadable status
// is taken as empty, while a readable one other than empty or permanent failure is ignored and not
// acknowledged.
void OwnedVariantStore::applyRemoteHydrationMarker(const PersonalSyncRecord& record)
{
    const auto cardID = ownedVariantField(record.fields, "cardID");
    const auto status = ownedVariantHydrationStatus(ownedVariantField(record.fields, "hydrationStatus"))
                            .value_or(OwnedVariantHydrationStatus::empty);
    if (status != OwnedVariantHydrationStatus::empty && status != OwnedVariantHydrationStatus::permanentFailure) {
        return;
    }
    // A confirmed verdict on this device outweighs the marker. The record is acknowledged either
    // way.
    if (providerConfirmedVariantCount(CardID(cardID)) == 0) {
        markHydrationFromSync(cardID, record.fields, status);
    }
    acknowledgeCardVariant(record, true);
}

// Shared by variant records and markers. The caller chooses the status, and the other values come
// from the record. An incoming provider replaces the stored one here, whereas the document import
// keeps it.
void OwnedVariantStore::markHydrationFromSync(const std::string& cardID, const SyncFieldMap& fields,
                                              OwnedVariantHydrationStatus status)
{
    upsertHydrationMarker(HydrationMarker{.cardID = cardID,
                                          .provider = ownedVariantFieldOr(fields, "provider", "tcgdex"),
                                          .providerCardID = ownedVariantFieldOr(fields, "providerCardID", ""),
                                          .status = status,
                                          .hydratedAt = ownedVariantOptionalField(fields, "hydratedAt"),
                                          .providerUpdatedAt = ownedVariantOptionalField(fields, "providerUpdatedAt"),
                                          .documentChecksum = ownedVariantOptionalField(fields, "documentChecksum")},
                          MarkerConflict::replacesProvider);
}

// Decides whether the stored verdict outranks the incoming one. Times are compared as text, which
// follows time order as long as both use the same ISO 8601 form, and a missing time sorts before
// any other. With nothing stored, the incoming verdict wins.
bool OwnedVariantStore::incomingVariantLoses(const std::string& variantID, const SyncFieldMap& fields)
{
    const auto stored = m_db.queryOne(
        "SELECT provenance, COALESCE(hydrated_at, '') FROM enriched_card_variants WHERE id = ?;",
        [&](SQLiteStatement& s) { bindAll(s, variantID); },
        [](SQLiteStatement& row) { return std::pair(row.text(0).value_or(""), row.text(1).value_or("")); });
    if (!stored) {
        return false;
    }
    const auto& [storedProvenance, storedTime] = *stored;
    const auto incomingProvenance = ownedVariantField(fields, "provenance");
    const auto incomingTime = ownedVariantField(fields, "hydratedAt");
    const auto confirmed = std::string(toString(OwnedVariantProvenance::providerConfirmed));
    // A confirmation gives way only to a strictly newer verdict of another kind. Confirmed at
    // 10:00 beats a rejection from 10:00, but a rejection from 10:01 gets through.
    if (storedProvenance == confirmed && incomingProvenance != confirmed && storedTime >= incomingTime) {
        return true;
    }
    // What remains here is a change of provenance that the rule above let pass. A confirmation
    // therefore replaces a stored rejection even when it is older.
    if (storedProvenance != incomingProvenance) {
        return false;
    }
    // With equal provenance the newer time wins, and a tie goes to the incoming record, which may
    // carry other details.
    return incomingTime < storedTime;
}

// Exports confirmed verdicts only, although the import accepts rejections too. Null times and
// checksums stay null here instead of becoming empty strings as in the sync records.
CatalogEnrichmentExportDocument OwnedVariantStore::exportCatalogEnrichmentDocument(Timestamp now)
{
    CatalogEnrichmentExportDocument document;
    document.exportedAt = ISO8601::string(now);
    document.records =
        m_db.query("SELECT card_id, provider, provider_card_id, id, provider_variant_key, display_name, provenance, "
                   "hydrated_at, provider_updated_at, document_checksum FROM enriched_card_variants\n"
                   "WHERE provenance = 'provider_confirmed' AND card_id IN (" +
                       std::string(ownedVariantOwnedCards) + ")\nORDER BY id;",
                   {}, [](SQLiteStatement& row) {
                       return OwnedVariantExportRecord{.cardID = row.text(0).value_or(""),
                                                       .provider = row.text(1).value_or(""),
                                                       .providerCardID = row.text(2).value_or(""),
                                                       .variantID = row.text(3).value_or(""),
                                                       .providerVariantKey = row.text(4).value_or(""),
                                                       .displayName = row.text(5).value_or(""),
                                                       .provenance = row.text(6).value_or(""),
                                                       .hydratedAt = row.text(7),
                                                       .providerUpdatedAt = row.text(8),
                                                       .documentChecksum = row.text(9)};
                   });
    return document;
}

// Returns how many verdicts were new, not how many were accepted. Of three records where one is
// malformed and one is already stored, the result is 1. The whole list runs in one transaction.
std::int64_t OwnedVariantStore::importOwnedVariantEnrichment(const std::vector<OwnedVariantExportRecord>& records,
                                                             bool publishSync)
{
    const auto lock = m_db.exclusiveAccess();
    return m_db.transaction([&] {
        std::int64_t added = 0;
        // Collects each touched card once, so that its marker, publication and retry run a single
        // time after the list has been worked through.
        std::set<std::string> cards;
        for (const auto& record : records) {
            // The same identity rules as for a remote record: a confirmed or rejected provenance,
            // a valid key and an id that matches card and key. The card lookup comes last, so a
            // record that fails earlier costs no query.
            const auto provenance = ownedVariantProvenance(record.provenance);
            const bool accepted = (provenance == OwnedVariantProvenance::providerConfirmed ||
                                   provenance == OwnedVariantProvenance::providerRejected) &&
                                  OwnedVariantIdentity::isConfirmedKey(record.providerVariantKey) &&
                                  record.variantID == variantIdentifier(record.cardID, record.providerVariantKey) &&
                                  cardExists(record.cardID);
            if (!accepted) {
                continue;
            }
            // Has to be asked before the upsert, after which the row would be found in any case. A
            // duplicate later in the list therefore counts as existing.
            const bool existed = m_db.scalarInt("SELECT COUNT(*) FROM enriched_card_variants WHERE id = ?;",
                                                [&](SQLiteStatement& s) { bindAll(s, record.variantID); }) > 0;
            upsertVariantVerdict(VariantVerdict{.id = record.variantID,
                                                .cardID = record.cardID,
                                                .provider = record.provider,
                                                .providerCardID = record.providerCardID,
                                                .key = record.providerVariantKey,
                                                .provenance = *provenance,
                                                .hydratedAt = record.hydratedAt,
                                                .providerUpdatedAt = record.providerUpdatedAt,
                                                .documentChecksum = record.documentChecksum});
            if (*provenance == OwnedVariantProvenance::providerConfirmed) {
                projectVariantIntoCatalog(CardID(record.cardID), record.provider, record.providerVariantKey,
                                          std::nullopt, std::nullopt);
            }
            cards.insert(record.cardID);
            added += existed ? 0 : 1;
        }
        for (const auto& cardID : cards) {
            // Counts what is stored now, including confirmed verdicts from before the import, so a
            // list with only rejections does not turn a card with a remaining confirmation into an
            // empty one.
            const auto status = providerConfirmedVariantCount(CardID(cardID)) > 0
                                    ? OwnedVariantHydrationStatus::succeeded
                                    : OwnedVariantHydrationStatus::empty;
            // The card's first record of the list speaks for its marker, accepted or not.
            const auto& first = *std::find_if(records.begin(), records.end(),
                                              [&](const OwnedVariantExportRecord& r) { return r.cardID == cardID; });
            upsertHydrationMarker(HydrationMarker{.cardID = cardID,
                                                  .provider = first.provider,
                                                  .providerCardID = first.providerCardID,
                                                  .status = status,
                                                  .hydratedAt = first.hydratedAt,
                                                  .providerUpdatedAt = first.providerUpdatedAt,
                                                  .documentChecksum = first.documentChecksum},
                                  MarkerConflict::keepsProvider);
            // Follows the marker upsert, so that the published records include the card's new
            // hydration status.
            if (publishSync) {
                publishOwnedVariantEnrichment(CardID(cardID));
            }
            retryDeferredMarketObservations(std::nullopt, cardID);
        }
        return added;
    });
}

} // namespace tessavane
