/*
 * Gives the two enums of a classification verdict their stored texts, each through its own table.
 * String and JSON functions for an enum read the same table, so what one writes the other
 * understands. Being constexpr, the tables are ready before any dynamic initialization runs.
 */
#include "models/recognition/scan_classification_outcome.h"

#include "foundation/json/enum_names.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Stored scans depend on these spellings, so an enumerator may be renamed freely but its text may
// not.
constexpr auto scanOutcomeNames = enumNames<ScanClassificationOutcome>(
    {.what = "scan classification outcome"}, {
                                                 {ScanClassificationOutcome::autoMatch, "autoMatch"},
                                                 {ScanClassificationOutcome::needsReview, "needsReview"},
                                                 {ScanClassificationOutcome::pendingEnrichment, "pendingEnrichment"},
                                                 {ScanClassificationOutcome::catalogUnavailable, "catalogUnavailable"},
                                                 {ScanClassificationOutcome::noTextRead, "noTextRead"},
                                                 {ScanClassificationOutcome::noMatch, "noMatch"},
                                             });

// Kept apart from the outcomes: "noMatch" is an outcome and gives no failure reason.
constexpr auto scanFailureReasonNames = enumNames<ScanFailureReason>(
    {.what = "scan failure reason"}, {
                                         {ScanFailureReason::catalogEmpty, "catalogEmpty"},
                                         {ScanFailureReason::ocrNoText, "ocrNoText"},
                                         {ScanFailureReason::ocrWeak, "ocrWeak"},
                                         {ScanFailureReason::metadataNoName, "metadataNoName"},
                                         {ScanFailureReason::noCatalogCandidates, "noCatalogCandidates"},
                                         {ScanFailureReason::confidenceBelowThreshold, "confidenceBelowThreshold"},
                                     });

} // namespace

std::string_view toString(ScanClassificationOutcome outcome)
{
    return scanOutcomeNames.toString(outcome);
}

// "noMatch" gives the enumerator, "nomatch" an empty optional; the caller decides what an unknown
// text means.
std::optional<ScanClassificationOutcome> scanClassificationOutcomeFromString(std::string_view text)
{
    return scanOutcomeNames.fromString(text);
}

std::string_view toString(ScanFailureReason reason)
{
    return scanFailureReasonNames.toString(reason);
}

std::optional<ScanFailureReason> scanFailureReasonFromString(std::string_view text)
{
    return scanFailureReasonNames.fromString(text);
}

void to_json(nlohmann::json& json, ScanClassificationOutcome outcome)
{
    json = scanOutcomeNames.encode(outcome);
}

// Unlike the string lookup, unknown text throws here, and since the assignment comes after
// decoding, `outcome` then keeps its old value.
void from_json(const nlohmann::json& json, ScanClassificationOutcome& outcome)
{
    outcome = scanOutcomeNames.decode(json);
}

void to_json(nlohmann::json& json, ScanFailureReason reason)
{
    json = scanFailureReasonNames.encode(reason);
}

// An absent reason has no text in the table, so a caller holding an optional reason must deal with
// absence before calling this.
void from_json(const nlohmann::json& json, ScanFailureReason& reason)
{
    reason = scanFailureReasonNames.decode(json);
}

} // namespace tessavane
