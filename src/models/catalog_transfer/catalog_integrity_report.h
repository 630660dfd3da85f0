#pragma once

#include <cstdint>
#include <string>

namespace tessavane {

// Counts and structural defects of one catalog database; "official" leaves out the user's own rows.
struct CatalogIntegrityReport {
    std::int64_t cards = 0;
    std::int64_t sets = 0;
    std::int64_t series = 0;
    std::int64_t officialCards = 0;
    std::int64_t officialSets = 0;
    std::int64_t officialSeries = 0;
    std::int64_t orphanedSeries = 0;
    std::int64_t orphanedSets = 0;
    std::int64_t orphanedCards = 0;
    std::int64_t officialCountExceedsKnown = 0;
    std::int64_t duplicateSeriesIDs = 0;
    std::int64_t duplicateSetIDs = 0;
    std::string fingerprint;

    friend bool operator==(const CatalogIntegrityReport&, const CatalogIntegrityReport&) = default;
};

// What a fragmented-series reconciliation changed.
struct CatalogSeriesReconcileResult {
    std::int64_t reassignedSets = 0;
    std::int64_t prunedSeries = 0;

    friend bool operator==(const CatalogSeriesReconcileResult&, const CatalogSeriesReconcileResult&) = default;
};

} // namespace tessavane
