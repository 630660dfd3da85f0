/*
 * Holds the text forms of the audit enums and the rules that sort observation results into groups.
 * Each enum has one table, searched from the front in both directions; the JSON conversions are
 * built on those searches, writing the name and throwing on text that has no row. The grouping
 * functions at the end work on the result alone and keep no state, and one result can belong to
 * more than one group.
 */
#include "domain/models/audit/audit_enums.h"

#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

// The row count is part of the type, here and in the tables below. A row too many doesn't compile,
// but a count larger than the rows given does, and fills the rest with empty names, so change the
// count together with the rows.
constexpr std::array<std::pair<AuditMode, std::string_view>, 3> auditModeNames{{
    {AuditMode::location, "location"},
    {AuditMode::loose, "loose"},
    {AuditMode::reconcile, "reconcile"},
}};

constexpr std::array<std::pair<AuditSessionStatus, std::string_view>, 4> auditSessionStatusNames{{
    {AuditSessionStatus::inProgress, "inProgress"},
    {AuditSessionStatus::paused, "paused"},
    {AuditSessionStatus::completed, "completed"},
    {AuditSessionStatus::discarded, "discarded"},
}};

// A new result needs a row here and also a decision in the three grouping functions below, which
// otherwise treat it as belonging to none of them.
constexpr std::array<std::pair<AuditObservationResult, std::string_view>, 13> auditObservationResultNames{{
    {AuditObservationResult::pending, "pending"},
    {AuditObservationResult::verified, "verified"},
    {AuditObservationResult::missing, "missing"},
    {AuditObservationResult::wrongCard, "wrongCard"},
    {AuditObservationResult::unexpected, "unexpected"},
    {AuditObservationResult::skipped, "skipped"},
    {AuditObservationResult::needsReview, "needsReview"},
    {AuditObservationResult::possibleMatch, "possibleMatch"},
    {AuditObservationResult::duplicateScan, "duplicateScan"},
    {AuditObservationResult::notOwned, "notOwned"},
    {AuditObservationResult::wrongLocation, "wrongLocation"},
    {AuditObservationResult::variantUnverified, "variantUnverified"},
    {AuditObservationResult::unidentified, "unidentified"},
}};

constexpr std::array<std::pair<AuditResolutionKind, std::string_view>, 10> auditResolutionKindNames{{
    {AuditResolutionKind::cardFound, "cardFound"},
    {AuditResolutionKind::movedToCorrectLocation, "movedToCorrectLocation"},
    {AuditResolutionKind::ownershipRemoved, "ownershipRemoved"},
    {AuditResolutionKind::newCardAdded, "newCardAdded"},
    {AuditResolutionKind::wrongCardCorrected, "wrongCardCorrected"},
    {AuditResolutionKind::ignored, "ignored"},
    {AuditResolutionKind::quantityUpdated, "quantityUpdated"},
    {AuditResolutionKind::movedToUnknown, "movedToUnknown"},
    {AuditResolutionKind::keepOwnership, "keepOwnership"},
    {AuditResolutionKind::keepQuantity, "keepQuantity"},
}};

} // namespace

// A value without a row gives an empty view instead of an error. The returned view points at a
// string literal, so it stays valid for the whole run.
std::string_view toString(AuditMode value)
{
    for (const auto& [candidate, name] : auditModeNames) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

// Compares the whole text exactly, so "Location" doesn't match "location".
std::optional<AuditMode> auditModeFromString(std::string_view text)
{
    for (const auto& [value, name] : auditModeNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

// The JSON library picks this overload by the enum's type. Without it, an enum would be stored as
// its number, which from_json below rejects.
void to_json(nlohmann::json& json, AuditMode value)
{
    json = std::string(toString(value));
}

void from_json(const nlohmann::json& json, AuditMode& value)
{
    // A value that isn't a string is turned into its JSON text, so that it fails with the same
    // readable error instead of a type error from get. The number 7 becomes "7", matches no name
    // and throws "Unknown audit mode: 7".
    const auto text = json.is_string() ? json.get<std::string>() : json.dump();
    const auto decoded = auditModeFromString(text);
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown audit mode: " + text);
    }
    // Assigned only after the check, so the target keeps its earlier value when decoding throws.
    value = *decoded;
}

std::string_view toString(AuditSessionStatus value)
{
    for (const auto& [candidate, name] : auditSessionStatusNames) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

std::optional<AuditSessionStatus> auditSessionStatusFromString(std::string_view text)
{
    for (const auto& [value, name] : auditSessionStatusNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, AuditSessionStatus value)
{
    json = std::string(toString(value));
}

// Decodes as for the mode, with its own wording in the error, so the message tells which enum was
// damaged.
void from_json(const nlohmann::json& json, AuditSessionStatus& value)
{
    const auto text = json.is_string() ? json.get<std::string>() : json.dump();
    const auto decoded = auditSessionStatusFromString(text);
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown audit session status: " + text);
    }
    value = *decoded;
}

std::string_view toString(AuditObservationResult value)
{
    for (const auto& [candidate, name] : auditObservationResultNames) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

std::optional<AuditObservationResult> auditObservationResultFromString(std::string_view text)
{
    for (const auto& [value, name] : auditObservationResultNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, AuditObservationResult value)
{
    json = std::string(toString(value));
}

// Strict like the others: an unknown result throws and isn't read as pending.
void from_json(const nlohmann::json& json, AuditObservationResult& value)
{
    const auto text = json.is_string() ? json.get<std::string>() : json.dump();
    const auto decoded = auditObservationResultFromString(text);
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown audit observation result: " + text);
    }
    value = *decoded;
}

std::string_view toString(AuditResolutionKind value)
{
    for (const auto& [candidate, name] : auditResolutionKindNames) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

std::optional<AuditResolutionKind> auditResolutionKindFromString(std::string_view text)
{
    for (const auto& [value, name] : auditResolutionKindNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, AuditResolutionKind value)
{
    json = std::string(toString(value));
}

// null is dumped as "null" and throws too, so an optional resolution has to be tested for null
// before it is decoded.
void from_json(const nlohmann::json& json, AuditResolutionKind& value)
{
    const auto text = json.is_string() ? json.get<std::string>() : json.dump();
    const auto decoded = auditResolutionKindFromString(text);
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown audit resolution kind: " + text);
    }
    value = *decoded;
}

// This group isn't the sum of the two below: missing is open but counted in neither, and
// possibleMatch counts as needing review without being open. For one each of missing, wrongCard,
// possibleMatch and notOwned, three are open, two need review and one is unexpected.
bool isOpenIssueResult(AuditObservationResult result)
{
    switch (result) {
    case AuditObservationResult::missing:
    case AuditObservationResult::wrongCard:
    case AuditObservationResult::unexpected:
    case AuditObservationResult::needsReview:
    case AuditObservationResult::notOwned:
    case AuditObservationResult::wrongLocation:
    case AuditObservationResult::unidentified:
        return true;
    // Covers pending, verified, skipped, possibleMatch, duplicateScan and variantUnverified.
    // Because of the default, compilers usually stay silent about a new result that isn't listed.
    default:
        return false;
    }
}

// Shares no result with countsAsUnexpected, so adding the two counts doesn't count an observation
// twice.
bool countsAsNeedsReview(AuditObservationResult result)
{
    switch (result) {
    case AuditObservationResult::needsReview:
    case AuditObservationResult::wrongCard:
    case AuditObservationResult::wrongLocation:
    case AuditObservationResult::possibleMatch:
    case AuditObservationResult::unidentified:
        return true;
    default:
        return false;
    }
}

// Both results named here are open issues as well, so this count is a part of the open ones and
// not an addition to them.
bool countsAsUnexpected(AuditObservationResult result)
{
    return result == AuditObservationResult::unexpected || result == AuditObservationResult::notOwned;
}

} // namespace tessavane
