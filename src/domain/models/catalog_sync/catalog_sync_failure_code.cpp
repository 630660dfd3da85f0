/*
 * Gives CatalogSyncFailureCode its text and JSON forms. One compile-time table pairs the codes
 * with their texts, and the four functions pass their work on to it, so plain text and JSON draw
 * on the same spellings. nlohmann::json finds to_json and from_json by argument-dependent lookup,
 * which lets other models assign a code to a JSON value or read it with get.
 */
#include "domain/models/catalog_sync/catalog_sync_failure_code.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

// Apart from unknown, these texts are the main spellings that CatalogSyncError::fromWire accepts,
// so a changed text has to change in that table too. unknown has no row there and ends as
// transferFailed.
constexpr auto failureCodeTexts = enumNames<CatalogSyncFailureCode>(
    {.what = "catalog sync failure code", .unknownAsJSON = true},
    {
        {CatalogSyncFailureCode::peerUnavailable, "peerUnavailable"},
        {CatalogSyncFailureCode::peerNotTrusted, "peerNotTrusted"},
        {CatalogSyncFailureCode::manifestUnavailable, "manifestUnavailable"},
        {CatalogSyncFailureCode::snapshotPreparationFailed, "snapshotPreparationFailed"},
        {CatalogSyncFailureCode::insufficientStorage, "insufficientStorage"},
        {CatalogSyncFailureCode::transferInterrupted, "transferInterrupted"},
        {CatalogSyncFailureCode::transferTruncated, "transferTruncated"},
        {CatalogSyncFailureCode::checksumMismatch, "checksumMismatch"},
        {CatalogSyncFailureCode::schemaMismatch, "schemaMismatch"},
        {CatalogSyncFailureCode::integrityCheckFailed, "integrityCheckFailed"},
        {CatalogSyncFailureCode::countMismatch, "countMismatch"},
        {CatalogSyncFailureCode::personalDataTransplantFailed, "personalDataTransplantFailed"},
        {CatalogSyncFailureCode::atomicReplaceFailed, "atomicReplaceFailed"},
        {CatalogSyncFailureCode::repositoryReopenFailed, "repositoryReopenFailed"},
        {CatalogSyncFailureCode::catalogOlderThanLocal, "catalogOlderThanLocal"},
        {CatalogSyncFailureCode::identityMismatch, "identityMismatch"},
        {CatalogSyncFailureCode::duplicateTransfer, "duplicateTransfer"},
        {CatalogSyncFailureCode::catalogUnchanged, "catalogUnchanged"},
        {CatalogSyncFailureCode::tcgdexDisabled, "tcgdexDisabled"},
        {CatalogSyncFailureCode::malformedMessage, "malformedMessage"},
        {CatalogSyncFailureCode::cancelled, "cancelled"},
        {CatalogSyncFailureCode::catalogRejected, "catalogRejected"},
        {CatalogSyncFailureCode::unknown, "unknown"},
    });

} // namespace

std::string_view toString(CatalogSyncFailureCode code)
{
    // The second argument is the same text that the table gives the unknown code.
    return failureCodeTexts.toString(code, "unknown");
}

std::optional<CatalogSyncFailureCode> catalogSyncFailureCodeFromString(std::string_view text)
{
    return failureCodeTexts.fromString(text);
}

void to_json(nlohmann::json& json, CatalogSyncFailureCode code)
{
    json = failureCodeTexts.encode(code);
}

void from_json(const nlohmann::json& json, CatalogSyncFailureCode& code)
{
    // The assignment follows the decoding, so an exception from decode leaves the caller's code as
    // it was.
    code = failureCodeTexts.decode(json);
}

} // namespace tessavane
