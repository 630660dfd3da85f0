/*
 * Drives hashing, JSON writing and JSON reading of the search counts from one table that pairs
 * each key with a pointer to its member. A new count needs a table entry and a larger array size,
 * after which all three loops pick it up. Equality is defaulted in the struct and does not use the
 * table, so a count left out of it would still be compared but neither hashed nor stored.
 */
#include "models/recognition/scan_candidate_diagnostics.h"

#include "foundation/json/json_fields.h"
#include "models/collection/hash_combiner.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

using DiagnosticsCount = std::int64_t ScanCandidateDiagnostics::*;

// The counts with their keys, in declaration order.
constexpr std::array<std::pair<const char*, DiagnosticsCount>, 18> diagnosticsCounts{{
    {"catalogSeries", &ScanCandidateDiagnostics::catalogSeries},
    {"catalogSets", &ScanCandidateDiagnostics::catalogSets},
    {"catalogCards", &ScanCandidateDiagnostics::catalogCards},
    {"nameMatchCount", &ScanCandidateDiagnostics::nameMatchCount},
    {"numberMatchCount", &ScanCandidateDiagnostics::numberMatchCount},
    {"combinedCandidateCount", &ScanCandidateDiagnostics::combinedCandidateCount},
    {"likeCandidateCount", &ScanCandidateDiagnostics::likeCandidateCount},
    {"ftsCandidateCount", &ScanCandidateDiagnostics::ftsCandidateCount},
    {"mergedCandidateCount", &ScanCandidateDiagnostics::mergedCandidateCount},
    {"visualFallbackCount", &ScanCandidateDiagnostics::visualFallbackCount},
    {"energyGateCandidateCountBefore", &ScanCandidateDiagnostics::energyGateCandidateCountBefore},
    {"energyGateCandidateCountAfter", &ScanCandidateDiagnostics::energyGateCandidateCountAfter},
    {"footerFilterCandidateCountBefore", &ScanCandidateDiagnostics::footerFilterCandidateCountBefore},
    {"footerFilterCandidateCountAfter", &ScanCandidateDiagnostics::footerFilterCandidateCountAfter},
    {"footerSetFilterCandidateCountBefore", &ScanCandidateDiagnostics::footerSetFilterCandidateCountBefore},
    {"footerSetFilterCandidateCountAfter", &ScanCandidateDiagnostics::footerSetFilterCandidateCountAfter},
    {"footerCollectorFilterCandidateCountBefore", &ScanCandidateDiagnostics::footerCollectorFilterCandidateCountBefore},
    {"footerCollectorFilterCandidateCountAfter", &ScanCandidateDiagnostics::footerCollectorFilterCandidateCountAfter},
}};

} // namespace

std::size_t ScanCandidateDiagnostics::hashValue() const
{
    HashCombiner combiner;
    // Just the member pointer matters here; the key is unpacked but left out of the hash.
    for (const auto& [key, count] : diagnosticsCounts) {
        combiner.add(this->*count);
    }
    return combiner.value();
}

void to_json(nlohmann::json& json, const ScanCandidateDiagnostics& diagnostics)
{
    // Starting from a fresh object drops whatever the target held before; indexing by key into an
    // array or a number would throw.
    json = nlohmann::json::object();
    for (const auto& [key, count] : diagnosticsCounts) {
        json[key] = diagnostics.*count;
    }
}

// Counts are assigned one by one, so if the fifth key is missing, the first four are already
// replaced when the exception leaves. A caller reading into an existing object should not use it
// after a failure.
void from_json(const nlohmann::json& json, ScanCandidateDiagnostics& diagnostics)
{
    for (const auto& [key, count] : diagnosticsCounts) {
        diagnostics.*count = JSONFields::requiredInteger(json, key);
    }
}

} // namespace tessavane
