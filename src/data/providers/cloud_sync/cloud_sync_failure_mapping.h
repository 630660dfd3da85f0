#pragma once

#include "data/providers/cloud_sync/cloud_provider_error.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/cloud_sync_failure_class.h"
#include "models/cloud_sync/cloud_sync_record_diagnostic.h"
#include "models/cloud_sync/personal_sync_error.h"
#include "models/cloud_sync/personal_sync_record.h"

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The cloud error codes the provider maps the server's answers onto.
namespace CloudSyncErrorCode {
inline constexpr std::int64_t internalError = 1;
inline constexpr std::int64_t partialFailure = 2;
inline constexpr std::int64_t networkUnavailable = 3;
inline constexpr std::int64_t networkFailure = 4;
inline constexpr std::int64_t badContainer = 5;
inline constexpr std::int64_t serviceUnavailable = 6;
inline constexpr std::int64_t requestRateLimited = 7;
inline constexpr std::int64_t missingEntitlement = 8;
inline constexpr std::int64_t notAuthenticated = 9;
inline constexpr std::int64_t permissionFailure = 10;
inline constexpr std::int64_t unknownItem = 11;
inline constexpr std::int64_t invalidArguments = 12;
inline constexpr std::int64_t resultsTruncated = 13;
inline constexpr std::int64_t serverRecordChanged = 14;
inline constexpr std::int64_t serverRejectedRequest = 15;
inline constexpr std::int64_t assetFileNotFound = 16;
inline constexpr std::int64_t assetFileModified = 17;
inline constexpr std::int64_t incompatibleVersion = 18;
inline constexpr std::int64_t constraintViolation = 19;
inline constexpr std::int64_t operationCancelled = 20;
inline constexpr std::int64_t changeTokenExpired = 21;
inline constexpr std::int64_t batchRequestFailed = 22;
inline constexpr std::int64_t zoneBusy = 23;
inline constexpr std::int64_t badDatabase = 24;
inline constexpr std::int64_t quotaExceeded = 25;
inline constexpr std::int64_t zoneNotFound = 26;
inline constexpr std::int64_t limitExceeded = 27;
inline constexpr std::int64_t userDeletedZone = 28;
inline constexpr std::int64_t serverResponseLost = 34;
} // namespace CloudSyncErrorCode

// Sorts cloud errors into failure classes and sync errors and writes the diagnostic texts that logs, the sync state
// and held outbox rows carry. Pure; record names never appear in its texts, only 12-digit digests.
namespace CloudSyncFailureMapping {

// The hold markers the outbox recognises at the start of a failed row's last error.
inline constexpr std::string_view permanentConfigurationMarker = "permanent-configuration:";
inline constexpr std::string_view retryAfterMarker = "retry-after:";

CloudSyncFailureClass classify(const std::exception& error);
// A URL-loading failure that says the server cannot be reached at all (refused, unknown host, no network, the
// connection lost), as opposed to a server that answers badly or slowly.
bool isUnreachableServer(const std::exception& error);
// A record changed on the server, alone or as every part of a partial failure.
bool isExistingRecordConflict(const std::exception& error);
// The server's copies of the records an upload found changed.
std::vector<PersonalSyncRecord> serverRecords(const std::exception& error);
PersonalSyncError makeError(const std::exception& error);
std::optional<double> retryAfterSeconds(const std::exception& error);
// The server's message (or its underlying error's), redacted; empty when none.
std::string serverMessage(const std::exception& error);
// Whether the message says the cloud schema refuses the record.
bool isPermanentConfiguration(std::int64_t code, std::string_view message);
// "internalError" ... "assetNotAvailable" for codes 1 to 35, else "code" and the number.
std::string ckCodeName(std::int64_t code);
CloudSyncRecordDiagnostic recordDiagnostic(const std::string& recordName, const std::string& recordType,
                                           const std::exception& error);
// One diagnostic per failed record found in the error, at most five levels deep.
std::vector<CloudSyncRecordDiagnostic>
recordDiagnostics(const std::exception& error, const std::map<std::string, std::string>& recordTypes, int depth = 0);
// The one-line summary for logs and the sync state's last error.
std::string diagnosticSummary(const std::exception& error);
// The upload report, grouped by code name and message, cut to 1,500 characters.
std::string aggregateUploadDiagnostics(const std::vector<CloudSyncRecordDiagnostic>& diagnostics,
                                       std::int64_t attempted);
// The last error of failed outbox rows: the report, behind a hold marker when every failure is a schema refusal or
// all failures name one retry-after delay (then the time it runs out, from `now`).
std::string outboxDiagnostic(const std::vector<CloudSyncRecordDiagnostic>& diagnostics, std::int64_t attempted,
                             Timestamp now);
std::string outboxDiagnostic(const std::vector<CloudSyncRecordDiagnostic>& diagnostics, std::int64_t attempted);
// The reason line of a stored schema refusal; none for any other text.
std::optional<std::string> schemaBlockReason(const std::optional<std::string>& lastError);
// Hides record identifiers and long hexadecimal tails.
std::string redactedServerMessage(std::string_view message);
std::string redactedIdentifiers(std::string_view text);

} // namespace CloudSyncFailureMapping

} // namespace tessavane
