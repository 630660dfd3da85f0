#include "domain/models/catalog_sync/catalog_sync_failure_code.h"

#include "foundation/json/json_coding.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<CatalogSyncFailureCode, std::string_view>, 23> failureCodeTexts{{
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
}};

} // namespace

std::string_view toString(CatalogSyncFailureCode code)
{
    for (const auto& [candidate, text] : failureCodeTexts) {
        if (candidate == code) {
            return text;
        }
    }
    return "unknown";
}

std::optional<CatalogSyncFailureCode> catalogSyncFailureCodeFromString(std::string_view text)
{
    for (const auto& [code, candidate] : failureCodeTexts) {
        if (candidate == text) {
            return code;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, CatalogSyncFailureCode code)
{
    json = std::string(toString(code));
}

void from_json(const nlohmann::json& json, CatalogSyncFailureCode& code)
{
    const auto decoded = json.is_string() ? catalogSyncFailureCodeFromString(json.get<std::string>()) : std::nullopt;
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown catalog sync failure code: " + json.dump());
    }
    code = *decoded;
}

} // namespace tessavane
