#pragma once

#include "data/database/sqlite_database.h"
#include "models/catalog_distribution/catalog_card_identity.h"
#include "models/catalog_distribution/catalog_match_candidate.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Proposals to replace the user's own ("provisional", provider "user") cards by official catalog cards, the user's
// decisions on them (table catalog_identity_reconciliations, created on demand), and the replacement that moves the
// personal data over in one guarded transaction.
class CatalogReconciliationStore {
public:
    // Release of the last reconciliation pass.
    static constexpr std::string_view reconciledReleaseKey = "vellor_catalog_reconciled_release";
    // "1" turns on the automatic replacement of exact matches after an install.
    static constexpr std::string_view autoReplaceExactMatchesKey = "catalog_auto_replace_exact_matches";

    explicit CatalogReconciliationStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Reconciliation (catalog_reconciliation_store_matches.cpp) ----
    // Matches every provisional card against the official cards, records new or changed matches and returns the
    // proposals that are not skipped or replaced, in card order; then writes the release under reconciledReleaseKey.
    // Records in chunks of a transaction each: a failure keeps the chunks already recorded and leaves the key
    // unwritten.
    std::vector<CatalogMatchCandidate> reconcileProvisionalCards(const std::string& release);
    // A fresh pass against the installed release ("vellor_catalog_release", empty when missing), keeping only the
    // open proposals: pending, deferred and ambiguous.
    std::vector<CatalogMatchCandidate> pendingCatalogMatches();
    // Stores "skipped" or "deferred" with the time; any other decision throws CatalogDistributionError::matchRejected
    // and writes nothing. A card without a row changes nothing.
    void decideProvisionalMatch(const std::string& sourceCardID, std::string_view decision);

    // ---- Replacement (catalog_reconciliation_store_migration.cpp) ----
    // Called inside the replacement's transaction just before it commits; throwing undoes the replacement.
    using CommitGate = std::function<void()>;
    // Moves the provisional card's personal data to the official card of its exact row and deletes it. Copies
    // compatible with the official card's oldest copy are merged into it; every other copy is re-pointed unchanged.
    // Throws CatalogDistributionError::matchRejected when the row, the cards or the match no longer qualify, and
    // CatalogDistributionError::identityCollision when the personal-data totals would change; after any error
    // nothing has changed. Inside an open transaction it runs in a savepoint of its own.
    void replaceProvisionalCard(const std::string& sourceCardID, const CommitGate& commitGate = {});
    // Replaces every open exact proposal (pending or deferred) in list order and returns how many were replaced; the
    // first failure ends the run and is thrown, the replacements before it stay.
    std::int64_t replaceAllExactProvisionalMatches();

    // Made on the first pass; the schema comparison of catalog files knows it from here.
    void ensureReconciliationTable();

private:
    struct ProvisionalRow {
        std::string cardID;
        ProvisionalCardIdentity identity;
        std::int64_t quantity = 0;
    };
    struct ReconciliationRow {
        std::optional<std::string> target;
        std::string fingerprint;
        std::string decision;
        bool exact = false;
    };
    // Counts of the user's personal data that a replacement must not change.
    struct PreservationSnapshot {
        std::int64_t collectionQuantity = 0;
        std::int64_t scans = 0;
        std::int64_t personalImages = 0;
        std::int64_t deckQuantity = 0;
        friend bool operator==(const PreservationSnapshot&, const PreservationSnapshot&) = default;
    };

    std::vector<OfficialCardIdentity> officialIdentities();
    std::vector<ProvisionalRow> provisionalIdentities();
    std::optional<ReconciliationRow> reconciliationRow(const std::string& sourceCardID);
    std::string recordMatch(const std::string& source, const std::optional<std::string>& target,
                            const std::string& fingerprint, const std::string& release, bool exact);
    // Records one provisional card's match and adds its proposal unless it was skipped or replaced.
    void recordCandidate(const ProvisionalRow& row, const ProvisionalMatchResult& result, const std::string& release,
                         std::vector<CatalogMatchCandidate>& candidates);

    void migrateIdentity(const std::string& source, const std::string& target);
    void moveCollectionItems(const std::string& source, const std::string& target);
    void mergeMatchingVariants(const std::string& source, const std::string& target);
    void retargetCardReferences(const std::string& source, const std::string& target);
    void retargetColumn(const std::string& table, const std::string& column, const std::string& from,
                        const std::string& to);
    PreservationSnapshot personalPreservationSnapshot();

    SQLiteDatabase& m_db;
};

} // namespace tessavane
