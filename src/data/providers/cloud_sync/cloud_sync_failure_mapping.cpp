#include "data/providers/cloud_sync/cloud_sync_failure_mapping.h"

#include "data/database/sqlite_error.h"
#include "foundation/checksum/checksum.h"
#include "foundation/network/http_transport.h"
#include "foundation/text/real_number_text.h"
#include "foundation/text/regular_expression.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <set>

namespace tessavane::CloudSyncFailureMapping {
namespace {

namespace Code = CloudSyncErrorCode;

constexpr std::size_t reportLimit = 1500;

const CloudProviderError* providerError(const std::exception& error)
{
    return dynamic_cast<const CloudProviderError*>(&error);
}

const CloudProviderError* cloudError(const std::exception& error)
{
    const auto* provider = providerError(error);
    return provider && provider->isCloudError() ? provider : nullptr;
}

// The domain and code an error of another kind is reported under.
std::pair<std::string, std::int64_t> genericDomainAndCode(const std::exception& error)
{
    if (const auto* provider = providerError(error)) {
        return {provider->domain(), provider->code()};
    }
    if (const auto* sync = dynamic_cast<const PersonalSyncError*>(&error)) {
        return {"PersonalSyncError", static_cast<std::int64_t>(sync->kind())};
    }
    if (const auto* database = dynamic_cast<const SQLiteError*>(&error)) {
        return {"SQLiteError", database->code};
    }
    return {"Error", 0};
}

bool isRetryableCode(std::int64_t code)
{
    static const std::set<std::int64_t> codes{Code::networkUnavailable, Code::networkFailure, Code::serviceUnavailable,
                                              Code::requestRateLimited, Code::zoneBusy,       Code::limitExceeded,
                                              Code::serverResponseLost};
    return codes.contains(code);
}

std::string lowercased(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return lower;
}

std::string trimmed(std::string_view text, std::string_view characters)
{
    const auto first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(characters);
    return std::string(text.substr(first, last - first + 1));
}

// The first `limit` code points, so a cut never splits a UTF-8 sequence.
std::string prefixOfCodePoints(const std::string& text, std::size_t limit)
{
    std::size_t count = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        if ((byte & 0xC0) != 0x80) {
            if (count == limit) {
                return text.substr(0, index);
            }
            ++count;
        }
    }
    return text;
}

std::string shortIdentifier(const std::string& recordName)
{
    return Checksum::sha256(recordName).substr(0, 12);
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::string text;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        if (index > 0) {
            text += separator;
        }
        text += pieces[index];
    }
    return text;
}

std::string cloudSummary(const CloudProviderError& error)
{
    std::vector<std::string> parts;
    parts.push_back(std::string(CloudProviderError::cloudDomain) + " " + std::to_string(error.code()) + " " +
                    ckCodeName(error.code()));
    if (error.code() == Code::serverRecordChanged || isExistingRecordConflict(error)) {
        parts.emplace_back("serverRecordChanged");
    }
    if (auto description = trimmed(error.localizedDescription(), " \t\r\n"); !description.empty()) {
        parts.push_back(std::move(description));
    }
    if (const auto diagnostics = recordDiagnostics(error, {}, 0); !diagnostics.empty()) {
        parts.push_back(aggregateUploadDiagnostics(diagnostics, static_cast<std::int64_t>(diagnostics.size())));
    }
    return joined(parts, "; ");
}

} // namespace

bool isUnreachableServer(const std::exception& error)
{
    const auto* provider = providerError(error);
    if (!provider || provider->domain() != CloudProviderError::urlLoadingDomain) {
        return false;
    }
    switch (provider->code()) {
    case URLErrorCode::cannotConnectToHost:
    case URLErrorCode::cannotFindHost:
    case URLErrorCode::dnsLookupFailed:
    case URLErrorCode::notConnectedToInternet:
    case URLErrorCode::networkConnectionLost:
        return true;
    default:
        return false;
    }
}

CloudSyncFailureClass classify(const std::exception& error)
{
    const auto* cloud = cloudError(error);
    if (!cloud) {
        const auto* provider = providerError(error);
        const bool urlLoading = provider && provider->domain() == CloudProviderError::urlLoadingDomain;
        return urlLoading ? CloudSyncFailureClass::network : CloudSyncFailureClass::unknown;
    }
    switch (cloud->code()) {
    case Code::partialFailure:
        return isExistingRecordConflict(*cloud) ? CloudSyncFailureClass::serverRecordChanged
                                                : CloudSyncFailureClass::partialFailure;
    case Code::networkUnavailable:
    case Code::networkFailure:
        return CloudSyncFailureClass::network;
    case Code::serviceUnavailable:
    case Code::requestRateLimited:
    case Code::zoneBusy:
    case Code::serverResponseLost:
        return CloudSyncFailureClass::serviceUnavailable;
    case Code::notAuthenticated:
        return CloudSyncFailureClass::notAuthenticated;
    case Code::permissionFailure:
        return CloudSyncFailureClass::permissionFailure;
    case Code::serverRecordChanged:
        return CloudSyncFailureClass::serverRecordChanged;
    case Code::serverRejectedRequest:
        return CloudSyncFailureClass::serverRejectedRequest;
    case Code::assetFileNotFound:
    case Code::assetFileModified:
        return CloudSyncFailureClass::assetFailure;
    case Code::changeTokenExpired:
        return CloudSyncFailureClass::changeTokenExpired;
    case Code::quotaExceeded:
        return CloudSyncFailureClass::quotaExceeded;
    case Code::zoneNotFound:
        return CloudSyncFailureClass::zoneNotFound;
    case Code::limitExceeded:
        return CloudSyncFailureClass::limitExceeded;
    default:
        return CloudSyncFailureClass::unknown;
    }
}

bool isExistingRecordConflict(const std::exception& error)
{
    const auto* cloud = cloudError(error);
    if (!cloud) {
        return false;
    }
    if (cloud->code() == Code::serverRecordChanged) {
        return true;
    }
    if (cloud->code() != Code::partialFailure || cloud->partialErrors.empty()) {
        return false;
    }
    return std::all_of(cloud->partialErrors.begin(), cloud->partialErrors.end(),
                       [](const auto& partial) { return partial.error && isExistingRecordConflict(*partial.error); });
}

std::vector<PersonalSyncRecord> serverRecords(const std::exception& error)
{
    const auto* cloud = cloudError(error);
    if (!cloud) {
        return {};
    }
    if (cloud->code() == Code::serverRecordChanged) {
        return cloud->serverRecord ? std::vector{*cloud->serverRecord} : std::vector<PersonalSyncRecord>{};
    }
    std::vector<PersonalSyncRecord> records;
    if (cloud->code() == Code::partialFailure) {
        for (const auto& partial : cloud->partialErrors) {
            if (partial.error) {
                auto found = serverRecords(*partial.error);
                records.insert(records.end(), found.begin(), found.end());
            }
        }
    }
    return records;
}

PersonalSyncError makeError(const std::exception& error)
{
    const auto failureClass = classify(error);
    const auto* cloud = cloudError(error);
    const auto retryAfter = cloud ? cloud->retryAfter : std::nullopt;
    switch (failureClass) {
    case CloudSyncFailureClass::notAuthenticated:
    case CloudSyncFailureClass::permissionFailure:
        return PersonalSyncError::accountUnavailable();
    case CloudSyncFailureClass::changeTokenExpired:
        return PersonalSyncError::tokenExpired();
    default:
        return PersonalSyncError::classified(failureClass, retryAfter, diagnosticSummary(error));
    }
}

std::optional<double> retryAfterSeconds(const std::exception& error)
{
    const auto* provider = providerError(error);
    return provider ? provider->retryAfter : std::nullopt;
}

std::string serverMessage(const std::exception& error)
{
    const auto* provider = providerError(error);
    if (!provider) {
        return {};
    }
    if (!provider->serverErrorDescription.empty()) {
        return redactedServerMessage(provider->serverErrorDescription);
    }
    if (provider->underlying && !provider->underlying->serverErrorDescription.empty()) {
        return redactedServerMessage(provider->underlying->serverErrorDescription);
    }
    return {};
}

bool isPermanentConfiguration(std::int64_t code, std::string_view message)
{
    static constexpr std::array<std::string_view, 5> phrases{
        "production schema", "cannot create new type", "cannot create new field", "unknown field", "field type",
    };
    const auto lower = lowercased(message);
    for (const auto phrase : phrases) {
        if (lower.find(phrase) != std::string::npos) {
            return true;
        }
    }
    const bool schemaCode = code == Code::serverRejectedRequest || code == Code::invalidArguments;
    return schemaCode && lower.find("schema") != std::string::npos;
}

std::string ckCodeName(std::int64_t code)
{
    static constexpr std::array<std::string_view, 35> names{
        "internalError",
        "partialFailure",
        "networkUnavailable",
        "networkFailure",
        "badContainer",
        "serviceUnavailable",
        "requestRateLimited",
        "missingEntitlement",
        "notAuthenticated",
        "permissionFailure",
        "unknownItem",
        "invalidArguments",
        "resultsTruncated",
        "serverRecordChanged",
        "serverRejectedRequest",
        "assetFileNotFound",
        "assetFileModified",
        "incompatibleVersion",
        "constraintViolation",
        "operationCancelled",
        "changeTokenExpired",
        "batchRequestFailed",
        "zoneBusy",
        "badDatabase",
        "quotaExceeded",
        "zoneNotFound",
        "limitExceeded",
        "userDeletedZone",
        "tooManyParticipants",
        "alreadyShared",
        "referenceViolation",
        "managedAccountRestricted",
        "participantMayNeedVerification",
        "serverResponseLost",
        "assetNotAvailable",
    };
    if (code >= 1 && code <= static_cast<std::int64_t>(names.size())) {
        return std::string(names[static_cast<std::size_t>(code - 1)]);
    }
    return "code" + std::to_string(code);
}

CloudSyncRecordDiagnostic recordDiagnostic(const std::string& recordName, const std::string& recordType,
                                           const std::exception& error)
{
    const auto* cloud = cloudError(error);
    const auto [genericDomain, genericCode] = genericDomainAndCode(error);
    CloudSyncRecordDiagnostic diagnostic;
    diagnostic.recordName = recordName;
    diagnostic.recordType = recordType;
    diagnostic.code = cloud ? cloud->code() : genericCode;
    diagnostic.domain = cloud ? std::string(CloudProviderError::cloudDomain) : genericDomain;
    diagnostic.serverMessage = serverMessage(error);
    diagnostic.permanentConfiguration = isPermanentConfiguration(diagnostic.code, diagnostic.serverMessage);
    diagnostic.retryAfter = retryAfterSeconds(error);
    diagnostic.ckCodeName = ckCodeName(diagnostic.code);
    diagnostic.retryable =
        !diagnostic.permanentConfiguration && (diagnostic.retryAfter.has_value() || isRetryableCode(diagnostic.code));
    return diagnostic;
}

std::vector<CloudSyncRecordDiagnostic>
recordDiagnostics(const std::exception& error, const std::map<std::string, std::string>& recordTypes, int depth)
{
    if (depth > 4) {
        return {};
    }
    const auto* provider = providerError(error);
    if (!provider) {
        return {};
    }
    const auto typeOf = [&](const std::string& name) {
        const auto found = recordTypes.find(name);
        return found == recordTypes.end() ? std::string() : found->second;
    };
    if (provider->partialErrors.empty()) {
        return provider->underlying ? recordDiagnostics(*provider->underlying, recordTypes, depth + 1)
                                    : std::vector<CloudSyncRecordDiagnostic>{};
    }
    std::vector<CloudSyncRecordDiagnostic> diagnostics;
    for (const auto& partial : provider->partialErrors) {
        if (!partial.error) {
            continue;
        }
        auto nested = recordDiagnostics(*partial.error, recordTypes, depth + 1);
        if (nested.empty()) {
            if (!partial.recordName.empty()) {
                diagnostics.push_back(recordDiagnostic(partial.recordName, typeOf(partial.recordName), *partial.error));
            }
            continue;
        }
        for (auto& diagnostic : nested) {
            if (diagnostic.recordName.empty()) {
                diagnostic.recordName = partial.recordName;
            }
            if (diagnostic.recordType.empty()) {
                diagnostic.recordType = typeOf(diagnostic.recordName);
            }
            diagnostics.push_back(std::move(diagnostic));
        }
    }
    return diagnostics;
}

std::string diagnosticSummary(const std::exception& error)
{
    std::string summary;
    const auto* sync = dynamic_cast<const PersonalSyncError*>(&error);
    if (sync && sync->kind() == PersonalSyncError::Kind::transient) {
        summary = sync->text();
    } else if (sync && sync->kind() == PersonalSyncError::Kind::classified && !sync->text().empty()) {
        summary = sync->text();
    } else if (const auto* cloud = cloudError(error)) {
        summary = cloudSummary(*cloud);
    } else {
        const auto [domain, code] = genericDomainAndCode(error);
        summary = domain + " " + std::to_string(code);
    }
    return redactedIdentifiers(summary);
}

std::string aggregateUploadDiagnostics(const std::vector<CloudSyncRecordDiagnostic>& diagnostics,
                                       std::int64_t attempted)
{
    std::string type = "record";
    for (const auto& diagnostic : diagnostics) {
        if (!diagnostic.recordType.empty()) {
            type = diagnostic.recordType;
            break;
        }
    }
    std::vector<std::string> lines{type + " cloud sync upload:", "records=" + std::to_string(attempted),
                                   "failed=" + std::to_string(diagnostics.size()), "", "failure groups:"};
    std::map<std::string, std::vector<const CloudSyncRecordDiagnostic*>> groups;
    for (const auto& diagnostic : diagnostics) {
        groups[diagnostic.ckCodeName + "|" + diagnostic.serverMessage].push_back(&diagnostic);
    }
    if (groups.empty()) {
        lines.emplace_back("- none");
    }
    for (const auto& [key, members] : groups) {
        const auto& first = *members.front();
        lines.push_back("- " + first.ckCodeName + ": " + std::to_string(members.size()));
        lines.push_back("  domain: " + first.domain);
        lines.push_back("  code: " + std::to_string(first.code));
        lines.push_back("  reason: " + (first.serverMessage.empty() ? first.ckCodeName : first.serverMessage));
        lines.push_back(std::string("  retryable: ") + (first.retryable ? "true" : "false"));
        if (first.retryAfter) {
            lines.push_back("  retryAfter: " + shortestRealText(*first.retryAfter));
        }
        std::vector<std::string> ids;
        for (std::size_t index = 0; index < members.size() && index < 3; ++index) {
            ids.push_back(shortIdentifier(members[index]->recordName));
        }
        lines.push_back("  ids: " + joined(ids, ","));
    }
    return prefixOfCodePoints(joined(lines, "\n"), reportLimit);
}

std::string outboxDiagnostic(const std::vector<CloudSyncRecordDiagnostic>& diagnostics, std::int64_t attempted,
                             Timestamp now)
{
    auto report = aggregateUploadDiagnostics(diagnostics, attempted);
    if (diagnostics.empty()) {
        return report;
    }
    const auto permanent = std::count_if(diagnostics.begin(), diagnostics.end(),
                                         [](const auto& diagnostic) { return diagnostic.permanentConfiguration; });
    if (permanent == static_cast<std::ptrdiff_t>(diagnostics.size())) {
        return std::string(permanentConfigurationMarker) + "\n" + report;
    }
    if (permanent > 0) {
        return report;
    }
    std::set<double> delays;
    for (const auto& diagnostic : diagnostics) {
        if (diagnostic.retryAfter && *diagnostic.retryAfter > 0) {
            delays.insert(*diagnostic.retryAfter);
        }
    }
    if (delays.size() != 1) {
        return report;
    }
    // Whole milliseconds: the stored time has no finer digits.
    const auto until = now + std::chrono::milliseconds(static_cast<std::int64_t>(*delays.begin() * 1000.0));
    return std::string(retryAfterMarker) + ISO8601::string(until) + "\n" + report;
}

std::string outboxDiagnostic(const std::vector<CloudSyncRecordDiagnostic>& diagnostics, std::int64_t attempted)
{
    return outboxDiagnostic(diagnostics, attempted,
                            std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now()));
}

std::optional<std::string> schemaBlockReason(const std::optional<std::string>& lastError)
{
    if (!lastError || !lastError->starts_with(permanentConfigurationMarker)) {
        return std::nullopt;
    }
    std::string_view rest(*lastError);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const auto line = trimmed(rest.substr(0, end), " \t");
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.starts_with("reason:")) {
            if (auto reason = trimmed(std::string_view(line).substr(7), " \t"); !reason.empty()) {
                return redactedIdentifiers(reason);
            }
        }
    }
    return std::nullopt;
}

std::string redactedServerMessage(std::string_view message)
{
    static const RegularExpression recordIdentifier("<CKRecordID:[^>]*>");
    static const RegularExpression recordNameValue("recordName=[^,\\s>]+");
    const auto withoutIdentifiers = recordIdentifier.replacingAll(message, "<record>");
    return redactedIdentifiers(recordNameValue.replacingAll(withoutIdentifiers, "recordName=<hashed>"));
}

std::string redactedIdentifiers(std::string_view text)
{
    static const RegularExpression hexadecimalTail("_[0-9a-fA-F]{16,}");
    return hexadecimalTail.replacingAll(text, "_[redacted]");
}

} // namespace tessavane::CloudSyncFailureMapping
