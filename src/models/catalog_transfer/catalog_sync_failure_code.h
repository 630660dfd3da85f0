#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// What a failed catalog transfer is reduced to before it is stored, shown or sent; the raw text is the case name.
enum class CatalogSyncFailureCode {
    peerUnavailable,
    peerNotTrusted,
    manifestUnavailable,
    snapshotPreparationFailed,
    insufficientStorage,
    transferInterrupted,
    transferTruncated,
    checksumMismatch,
    schemaMismatch,
    integrityCheckFailed,
    countMismatch,
    personalDataTransplantFailed,
    atomicReplaceFailed,
    repositoryReopenFailed,
    catalogOlderThanLocal,
    identityMismatch,
    duplicateTransfer,
    catalogUnchanged,
    tcgdexDisabled,
    malformedMessage,
    cancelled,
    catalogRejected,
    unknown,
};

std::string_view toString(CatalogSyncFailureCode code);
// The strings-table key of the text shown for the code ("catalog_sync.invalid_snapshot").
std::string_view userMessageKey(CatalogSyncFailureCode code);
// Exact case name only.
std::optional<CatalogSyncFailureCode> catalogSyncFailureCodeFromString(std::string_view text);
// Decoding a text that names no case throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, CatalogSyncFailureCode code);
void from_json(const nlohmann::json& json, CatalogSyncFailureCode& code);

} // namespace tessavane
