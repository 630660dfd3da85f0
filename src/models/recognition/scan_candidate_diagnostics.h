#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>

namespace tessavane {

// The counts of one candidate search: the catalog's size, what each query found, and the rows before and after each
// filter of the candidate pool.
struct ScanCandidateDiagnostics {
    std::int64_t catalogSeries = 0;
    std::int64_t catalogSets = 0;
    std::int64_t catalogCards = 0;
    std::int64_t nameMatchCount = 0;
    std::int64_t numberMatchCount = 0;
    std::int64_t combinedCandidateCount = 0;
    std::int64_t likeCandidateCount = 0;
    std::int64_t ftsCandidateCount = 0;
    std::int64_t mergedCandidateCount = 0;
    std::int64_t visualFallbackCount = 0;
    std::int64_t energyGateCandidateCountBefore = 0;
    std::int64_t energyGateCandidateCountAfter = 0;
    std::int64_t footerFilterCandidateCountBefore = 0;
    std::int64_t footerFilterCandidateCountAfter = 0;
    std::int64_t footerSetFilterCandidateCountBefore = 0;
    std::int64_t footerSetFilterCandidateCountAfter = 0;
    std::int64_t footerCollectorFilterCandidateCountBefore = 0;
    std::int64_t footerCollectorFilterCandidateCountAfter = 0;

    std::size_t hashValue() const;

    friend bool operator==(const ScanCandidateDiagnostics&, const ScanCandidateDiagnostics&) = default;
};

// Keys are the field names; all eighteen are written and required, each a whole number. Other keys are ignored.
// Failures throw JSONCoding::DecodingError.
void to_json(nlohmann::json& json, const ScanCandidateDiagnostics& diagnostics);
void from_json(const nlohmann::json& json, ScanCandidateDiagnostics& diagnostics);

} // namespace tessavane

template <> struct std::hash<tessavane::ScanCandidateDiagnostics> {
    std::size_t operator()(const tessavane::ScanCandidateDiagnostics& value) const noexcept
    {
        return value.hashValue();
    }
};
