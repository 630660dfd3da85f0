#pragma once

#include "foundation/time/iso8601.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What the user accepted on this device, and under which build.
struct LicenseAcceptanceRecord {
    std::string agreementID;
    std::string agreementVersion;
    Timestamp acceptedAt;
    std::string appVersion;
    std::string appBuild;
    std::string deviceScope;

    friend bool operator==(const LicenseAcceptanceRecord&, const LicenseAcceptanceRecord&) = default;
};

// An earlier acceptance, kept when a different agreement or text was accepted later.
struct LicenseAcceptanceHistoryEntry {
    std::string agreementID;
    std::string agreementVersion;
    Timestamp acceptedAt;

    friend bool operator==(const LicenseAcceptanceHistoryEntry&, const LicenseAcceptanceHistoryEntry&) = default;
};

// Compact JSON with "acceptedAt" as whole-second UTC ("2025-03-01T14:05:09Z"), the only form read back.
// Decoding gives none when a key is missing or holds the wrong type; extra keys are ignored.
namespace LicenseAcceptanceCoding {
std::string encode(const LicenseAcceptanceRecord& record);
std::optional<LicenseAcceptanceRecord> decodeRecord(std::string_view json);
std::string encode(const std::vector<LicenseAcceptanceHistoryEntry>& history);
std::optional<std::vector<LicenseAcceptanceHistoryEntry>> decodeHistory(std::string_view json);

std::string internetDateTime(Timestamp instant);
std::optional<Timestamp> parseInternetDateTime(std::string_view text);
} // namespace LicenseAcceptanceCoding

} // namespace tessavane
