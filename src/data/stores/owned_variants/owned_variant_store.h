#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/owned_variants/owned_variant_export_record.h"
#include "models/owned_variants/owned_variant_hydration.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// One provider answer for a card, as the hydration applies it.
struct OwnedProviderVariantsAnswer {
    std::string provider;
    std::string providerCardID;
    CatalogIngestVariants variants;
    bool variantsWereReported = false;
    Timestamp hydratedAt{};
    std::optional<std::string> providerUpdatedAt;
    std::optional<std::string> documentChecksum;
};

// The owned-variant hydration: its queue, the provider's verdicts on each card's print variants with their
// projection into the catalog, their exchange through sync, export and import, and the market observations that
// wait for a variant to appear.
class OwnedVariantStore {
public:
    explicit OwnedVariantStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Queue (owned_variant_store_queue.cpp) ----
    // Queues a pending row for a TCGdex card with a provider identifier that has none yet; true when one was added.
    bool enqueueOwnedVariantHydration(const CardID& cardID);
    // Hands every in-flight claim back as pending.
    void resetInFlightVariantHydration();
    // Due queue rows, then owned TCGdex cards without a row, each group by identifier.
    std::vector<CardID> ownedVariantHydrationCandidates(Timestamp now, std::int64_t limit, bool includeStale);
    // Marks the row in flight (queueing the card first when it has no row); none when the card is not to be
    // hydrated now. `force` claims any existing row.
    std::optional<OwnedVariantHydrationRecord> claimOwnedVariantHydration(const CardID& cardID, Timestamp now,
                                                                          bool force);
    std::optional<OwnedVariantHydrationRecord> ownedVariantHydration(const CardID& cardID);
    // An in-flight row goes back to pending; its attempt stays counted.
    void releaseOwnedVariantHydrationClaim(const CardID& cardID);
    // Only a row still in flight: permanent, or temporary with its back-off from the attempt count.
    void failOwnedVariantHydration(const CardID& cardID, bool permanent, std::string_view message, Timestamp now);
    // The earliest retry time of a temporary failure after `after`.
    std::optional<Timestamp> nextOwnedVariantHydrationRetry(Timestamp after);

    // ---- Provider answers (owned_variant_store_answers.cpp) ----
    bool cardNeedsCatalogClassification(const CardID& cardID);
    // Re-ingests the provider's record of the card when it carries classification; true when the catalog card
    // was rewritten. Its rewrite is one transaction, or joins the open one.
    bool applyOwnedCatalogClassification(const CardID& cardID, std::string_view provider,
                                         const CatalogIngestCard& card);
    // Writes the confirmed and rejected variants, projects the confirmed ones, records the result, optionally
    // publishes the card's enrichment and retries its parked observations; one transaction (or the open one).
    void applyOwnedProviderVariants(const CardID& cardID, const OwnedProviderVariantsAnswer& answer, bool publishSync);
    // Projects every confirmed variant whose card still exists into the catalog again; no transaction.
    void reprojectEnrichedVariants();

    // ---- Sync records, export and import (owned_variant_store_exchange.cpp) ----
    // Variant records of owned cards' confirmed and rejected rows, then hydration markers of owned cards without a
    // confirmed variant.
    std::vector<PersonalSyncRecord> exportOwnedVariantRecords();
    // Applies a received cardVariant record with the merge rule; opens no transaction.
    void applyRemoteCardVariant(const PersonalSyncRecord& record);
    CatalogEnrichmentExportDocument exportCatalogEnrichmentDocument(Timestamp now);
    // Returns the number of variant rows that did not exist before; one transaction (or the open one).
    std::int64_t importOwnedVariantEnrichment(const std::vector<OwnedVariantExportRecord>& records, bool publishSync);

    // ---- Publication and parked observations (owned_variant_store_publication.cpp) ----
    // Queues the records (of one card, or all) that changed or were never acknowledged.
    void publishOwnedVariantEnrichment(const std::optional<CardID>& cardID);
    std::int64_t providerConfirmedVariantCount(const std::optional<CardID>& cardID);
    // Applies parked market observations again (narrowed by variant and card); returns how many were applied.
    std::int64_t retryDeferredMarketObservations(const std::optional<std::string>& variantID,
                                                 const std::optional<std::string>& cardID);

    // The identifier of a card's variant for a provider key: card id, ".variant.", the key's slug.
    static std::string variantIdentifier(std::string_view cardID, std::string_view key);

private:
    struct VariantVerdict {
        std::string id;
        std::string cardID;
        std::string provider;
        std::string providerCardID;
        std::string key;
        OwnedVariantProvenance provenance = OwnedVariantProvenance::providerConfirmed;
        std::optional<std::string> hydratedAt;
        std::optional<std::string> providerUpdatedAt;
        std::optional<std::string> documentChecksum;
    };
    struct HydrationMarker {
        std::string cardID;
        std::string provider;
        std::string providerCardID;
        OwnedVariantHydrationStatus status = OwnedVariantHydrationStatus::empty;
        std::optional<std::string> hydratedAt;
        std::optional<std::string> providerUpdatedAt;
        std::optional<std::string> documentChecksum;
    };
    enum class MarkerConflict { replacesProvider, keepsProvider };

    // ---- Variant writes (owned_variant_store_variant_writes.cpp) ----
    // The guarded upsert: a rejection never replaces a confirmation unless hydrated later.
    void upsertVariantVerdict(const VariantVerdict& verdict);
    void projectVariantIntoCatalog(const CardID& cardID, const std::optional<std::string>& provider,
                                   std::string_view key, const std::optional<std::string>& variantID,
                                   const std::optional<std::string>& displayName);
    // Never replaces a succeeded row with another status.
    void upsertHydrationMarker(const HydrationMarker& marker, MarkerConflict conflict);

    // The export's records, narrowed to one card or one record name when given.
    std::vector<PersonalSyncRecord> ownedVariantRecords(const std::optional<std::string>& cardID,
                                                        const std::optional<std::string>& recordName);
    PersonalSyncRecord ownedVariantSyncRecord(const std::string& name, SyncFieldMap fields);
    std::optional<PersonalSyncRecord> localCardVariantRecord(const std::string& name);
    void applyRemoteHydrationMarker(const PersonalSyncRecord& record);
    void markHydrationFromSync(const std::string& cardID, const SyncFieldMap& fields,
                               OwnedVariantHydrationStatus status);
    bool incomingVariantLoses(const std::string& variantID, const SyncFieldMap& fields);
    void acknowledgeCardVariant(const PersonalSyncRecord& record, bool alwaysRecordMetadata);
    bool cardExists(const std::string& cardID);

    SQLiteDatabase& m_db;
};

} // namespace tessavane
