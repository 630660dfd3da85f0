/*
 * Ties each audit enum to its text and sorts observation results into the groups that sessions
 * count. Each enum has one constant name table, and its four conversion functions all go through
 * that table, so text and JSON cannot drift apart. The three predicates at the end are plain
 * lookups on the result alone; whether an observation is already resolved is for the caller to
 * check, as AuditSessionCounts::counting does.
 */
#include "models/audit/audit_enums.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

// The texts are what gets stored, so changing one makes values saved under the old text
// unreadable. The first argument names the enum as a whole, not a case.
constexpr auto auditModeNames = enumNames<AuditMode>({"audit mode"}, {
                                                                         {AuditMode::location, "location"},
                                                                         {AuditMode::loose, "loose"},
                                                                         {AuditMode::reconcile, "reconcile"},
                                                                     });

constexpr auto auditSessionStatusNames =
    enumNames<AuditSessionStatus>({"audit session status"}, {
                                                                {AuditSessionStatus::inProgress, "inProgress"},
                                                                {AuditSessionStatus::paused, "paused"},
                                                                {AuditSessionStatus::completed, "completed"},
                                                                {AuditSessionStatus::discarded, "discarded"},
                                                            });

// A case added to the enum needs a row here and an entry in allAuditObservationResults, and then a
// decision in each of the three predicates below, which answer false for whatever they do not
// list.
constexpr auto auditObservationResultNames = enumNames<AuditObservationResult>(
    {"audit observation result"}, {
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
                                  });

constexpr auto auditResolutionKindNames = enumNames<AuditResolutionKind>(
    {"audit resolution kind"}, {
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
                               });

} // namespace

std::string_view toString(AuditMode value)
{
    return auditModeNames.toString(value);
}

std::optional<AuditMode> auditModeFromString(std::string_view text)
{
    return auditModeNames.fromString(text);
}

// nlohmann finds this overload through the enum's namespace, so a plain assignment such as
// object["mode"] = session.mode writes the text. Without it the library would by default write the
// enum's number.
void to_json(nlohmann::json& json, AuditMode value)
{
    json = auditModeNames.encode(value);
}

void from_json(const nlohmann::json& json, AuditMode& value)
{
    // `value` is assigned only after decode has returned, so it keeps its old content when
    // decoding throws.
    value = auditModeNames.decode(json);
}

std::string_view toString(AuditSessionStatus value)
{
    return auditSessionStatusNames.toString(value);
}

std::optional<AuditSessionStatus> auditSessionStatusFromString(std::string_view text)
{
    return auditSessionStatusNames.fromString(text);
}

void to_json(nlohmann::json& json, AuditSessionStatus value)
{
    json = auditSessionStatusNames.encode(value);
}

void from_json(const nlohmann::json& json, AuditSessionStatus& value)
{
    value = auditSessionStatusNames.decode(json);
}

std::string_view toString(AuditObservationResult value)
{
    return auditObservationResultNames.toString(value);
}

std::optional<AuditObservationResult> auditObservationResultFromString(std::string_view text)
{
    return auditObservationResultNames.fromString(text);
}

void to_json(nlohmann::json& json, AuditObservationResult value)
{
    json = auditObservationResultNames.encode(value);
}

void from_json(const nlohmann::json& json, AuditObservationResult& value)
{
    value = auditObservationResultNames.decode(json);
}

std::string_view toString(AuditResolutionKind value)
{
    return auditResolutionKindNames.toString(value);
}

std::optional<AuditResolutionKind> auditResolutionKindFromString(std::string_view text)
{
    return auditResolutionKindNames.fromString(text);
}

void to_json(nlohmann::json& json, AuditResolutionKind value)
{
    json = auditResolutionKindNames.encode(value);
}

void from_json(const nlohmann::json& json, AuditResolutionKind& value)
{
    value = auditResolutionKindNames.decode(json);
}

// Pending, verified, skipped, possibleMatch, duplicateScan and variantUnverified are not open
// issues. The group differs from the needs-review one: possibleMatch needs review without being an
// open issue, while missing, unexpected and notOwned are open issues without needing review.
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
    // The default also takes in enum cases added later, and it keeps the compiler from warning
    // that they are not handled here.
    default:
        return false;
    }
}

// Shares no case with countsAsUnexpected and includes neither verified nor missing, so one
// observation raises at most one of the four session counters. Pending, skipped, duplicateScan and
// variantUnverified raise none of them.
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

// Both results are also open issues. Unlike the needs-review counter, the unexpected one goes by
// the result alone, so resolving such an observation does not lower it.
bool countsAsUnexpected(AuditObservationResult result)
{
    return result == AuditObservationResult::unexpected || result == AuditObservationResult::notOwned;
}

} // namespace tessavane
