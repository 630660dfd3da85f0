#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// What an audit session covers. Stored as the case name.
enum class AuditMode {
    location,
    loose,
    reconcile,
};

// Declaration order.
inline constexpr std::array<AuditMode, 3> allAuditModes{AuditMode::location, AuditMode::loose, AuditMode::reconcile};

std::string_view toString(AuditMode value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<AuditMode> auditModeFromString(std::string_view text);
// Encoded as its text; decoding an unknown text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, AuditMode value);
void from_json(const nlohmann::json& json, AuditMode& value);

// State of an audit session; a discarded session no longer counts anywhere. Stored as the case name.
enum class AuditSessionStatus {
    inProgress,
    paused,
    completed,
    discarded,
};

// Declaration order.
inline constexpr std::array<AuditSessionStatus, 4> allAuditSessionStatuses{
    AuditSessionStatus::inProgress, AuditSessionStatus::paused, AuditSessionStatus::completed,
    AuditSessionStatus::discarded};

std::string_view toString(AuditSessionStatus value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<AuditSessionStatus> auditSessionStatusFromString(std::string_view text);
// Encoded as its text; decoding an unknown text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, AuditSessionStatus value);
void from_json(const nlohmann::json& json, AuditSessionStatus& value);

// The finding of one audit observation. Stored as the case name.
enum class AuditObservationResult {
    pending,
    verified,
    missing,
    wrongCard,
    unexpected,
    skipped,
    needsReview,
    possibleMatch,
    duplicateScan,
    notOwned,
    wrongLocation,
    variantUnverified,
    unidentified,
};

// Declaration order.
inline constexpr std::array<AuditObservationResult, 13> allAuditObservationResults{
    AuditObservationResult::pending,       AuditObservationResult::verified,
    AuditObservationResult::missing,       AuditObservationResult::wrongCard,
    AuditObservationResult::unexpected,    AuditObservationResult::skipped,
    AuditObservationResult::needsReview,   AuditObservationResult::possibleMatch,
    AuditObservationResult::duplicateScan, AuditObservationResult::notOwned,
    AuditObservationResult::wrongLocation, AuditObservationResult::variantUnverified,
    AuditObservationResult::unidentified};

std::string_view toString(AuditObservationResult value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<AuditObservationResult> auditObservationResultFromString(std::string_view text);
// Encoded as its text; decoding an unknown text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, AuditObservationResult value);
void from_json(const nlohmann::json& json, AuditObservationResult& value);

// What the user decided about a finding. Stored as the case name.
enum class AuditResolutionKind {
    cardFound,
    movedToCorrectLocation,
    ownershipRemoved,
    newCardAdded,
    wrongCardCorrected,
    ignored,
    quantityUpdated,
    movedToUnknown,
    keepOwnership,
    keepQuantity,
};

// Declaration order.
inline constexpr std::array<AuditResolutionKind, 10> allAuditResolutionKinds{
    AuditResolutionKind::cardFound,          AuditResolutionKind::movedToCorrectLocation,
    AuditResolutionKind::ownershipRemoved,   AuditResolutionKind::newCardAdded,
    AuditResolutionKind::wrongCardCorrected, AuditResolutionKind::ignored,
    AuditResolutionKind::quantityUpdated,    AuditResolutionKind::movedToUnknown,
    AuditResolutionKind::keepOwnership,      AuditResolutionKind::keepQuantity};

std::string_view toString(AuditResolutionKind value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<AuditResolutionKind> auditResolutionKindFromString(std::string_view text);
// Encoded as its text; decoding an unknown text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, AuditResolutionKind value);
void from_json(const nlohmann::json& json, AuditResolutionKind& value);

// An unresolved observation with this result, in a session that is not discarded, is an open issue.
bool isOpenIssueResult(AuditObservationResult result);
// Unresolved observations with this result count toward a session's needs-review counter.
bool countsAsNeedsReview(AuditObservationResult result);
// Observations with this result count toward a session's unexpected counter.
bool countsAsUnexpected(AuditObservationResult result);

} // namespace tessavane
