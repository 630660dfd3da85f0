/*
 * Turns failure codes into text and JSON and back, and picks the message key shown for each. Text,
 * lookup, encoding and decoding all go through one table, so what is written can be read again.
 * The message key comes from a separate switch that never consults the table, so a new code needs
 * an entry in both places.
 */
#include "models/catalog_transfer/catalog_sync_failure_code.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

// These texts are stored in the durable state and sent to the peer, so changing one makes data
// written with the old text fail to decode.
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

// Several codes may share a key, so the code cannot be recovered from the message. The switch has
// no default, which lets a compiler that warns about unhandled cases point at a newly added code.
std::string_view userMessageKey(CatalogSyncFailureCode code)
{
    using Code = CatalogSyncFailureCode;
    switch (code) {
    case Code::peerUnavailable:
        return "catalog_sync.peer_unavailable";
    case Code::peerNotTrusted:
        return "catalog_sync.peer_not_trusted";
    case Code::manifestUnavailable:
        return "catalog_sync.manifest_unavailable";
    case Code::snapshotPreparationFailed:
        return "catalog_sync.snapshot_failed";
    case Code::insufficientStorage:
        return "catalog_sync.not_enough_storage";
    case Code::transferInterrupted:
        return "catalog_sync.transfer_interrupted";
    case Code::schemaMismatch:
        return "catalog_sync.incompatible_schema";
    // Five different checks on a received snapshot end in one text for the user; the code itself
    // still tells them apart in the log and the stored state.
    case Code::transferTruncated:
    case Code::checksumMismatch:
    case Code::integrityCheckFailed:
    case Code::countMismatch:
    case Code::identityMismatch:
        return "catalog_sync.invalid_snapshot";
    // The key does not follow the case name here, so keys cannot be derived from toString.
    case Code::catalogOlderThanLocal:
        return "catalog_sync.mac_older";
    case Code::catalogUnchanged:
        return "catalog_sync.up_to_date";
    case Code::tcgdexDisabled:
        return "catalog_sync.tcgdex_disabled";
    case Code::cancelled:
        return "catalog_sync.cancelled";
    case Code::catalogRejected:
        return "catalog_sync.update_declined";
    // Codes without words of their own are listed by name, so that the generic text is a choice
    // made for each.
    case Code::personalDataTransplantFailed:
    case Code::atomicReplaceFailed:
    case Code::repositoryReopenFailed:
    case Code::duplicateTransfer:
    case Code::malformedMessage:
    case Code::unknown:
        return "catalog_sync.sync_failed";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; without
    // it the function would end without returning.
    return "catalog_sync.sync_failed";
}

std::string_view toString(CatalogSyncFailureCode code)
{
    // The fallback is itself a case name, so it reads back as the unknown code.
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
    // The assignment happens only once decode has returned, so a text that throws leaves the
    // caller's code as it was.
    code = failureCodeTexts.decode(json);
}

} // namespace tessavane
