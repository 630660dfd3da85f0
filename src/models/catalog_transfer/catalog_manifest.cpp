/*
 * Converts catalog manifests to and from JSON, makes and compares the dated version texts they
 * carry, and decides how an incoming catalog stands to the installed one. The decision settles
 * missing sides and schema first, then equal content by fingerprint, and turns to the version
 * texts last. Versions are compared through the numbers in them, so the texts that make writes
 * sort by time only because their parts run from year down to minute.
 */
#include "models/catalog_transfer/catalog_manifest.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "models/catalog_transfer/catalog_sync_log.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace tessavane {
namespace {

using JSONFields::required;
using JSONFields::requiredInteger;
using JSONFields::requiredText;

// Accepts ASCII digits only. Unlike std::isdigit it is also defined for negative char values,
// which the bytes of UTF-8 text can have.
bool isVersionDigit(char character)
{
    return character >= '0' && character <= '9';
}

// "v2025.03.07.0905" gives 2025, 3, 7 and 905. Every other character merely separates runs, so a
// minus sign is not read as a sign, and a text without digits gives an empty list.
std::vector<std::int64_t> versionNumericParts(std::string_view text)
{
    std::vector<std::int64_t> parts;
    std::size_t position = 0;
    while (position < text.size()) {
        if (!isVersionDigit(text[position])) {
            ++position;
            continue;
        }
        const auto start = position;
        while (position < text.size() && isVersionDigit(text[position])) {
            ++position;
        }
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data() + start, text.data() + position, value);
        // An overflowing run fails here with result_out_of_range. The position already stands
        // behind it, so the scan goes on and later numbers take the place of the dropped one.
        if (error == std::errc{} && end == text.data() + position) {
            parts.push_back(value);
        }
    }
    return parts;
}

} // namespace

void to_json(nlohmann::json& json, const CatalogManifest& manifest)
{
    json = nlohmann::json{
        {"schemaVersion", manifest.schemaVersion},
        {"catalogVersion", manifest.catalogVersion},
        {"createdAt", JSONCoding::encodeDate(manifest.createdAt)},
        {"databaseSize", manifest.databaseSize},
        {"checksum", manifest.checksum},
        {"seriesCount", manifest.seriesCount},
        {"setCount", manifest.setCount},
        {"cardCount", manifest.cardCount},
        {"pricingRecordCount", manifest.pricingRecordCount},
        {"source", manifest.source},
        {"contentFingerprint", manifest.contentFingerprint},
    };
}

void from_json(const nlohmann::json& json, CatalogManifest& manifest)
{
    // Decoding into a local value keeps the caller's manifest unchanged when a field throws
    // halfway.
    CatalogManifest decoded;
    decoded.schemaVersion = requiredInteger(json, "schemaVersion");
    decoded.catalogVersion = requiredText(json, "catalogVersion");
    decoded.createdAt = JSONCoding::decodeDate(required(json, "createdAt"));
    decoded.databaseSize = requiredInteger(json, "databaseSize");
    decoded.checksum = requiredText(json, "checksum");
    decoded.seriesCount = requiredInteger(json, "seriesCount");
    decoded.setCount = requiredInteger(json, "setCount");
    decoded.cardCount = requiredInteger(json, "cardCount");
    decoded.pricingRecordCount = requiredInteger(json, "pricingRecordCount");
    decoded.source = requiredText(json, "source");
    decoded.contentFingerprint = requiredText(json, "contentFingerprint");
    manifest = std::move(decoded);
}

std::string CatalogVersion::make(Timestamp instant)
{
    // floor rounds towards the earlier second for instants before 1970 too, where a plain duration
    // cast would round towards zero.
    const auto seconds =
        static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count());
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        // Without a calendar time the text becomes "v0000.00.00.0000". A zeroed tm means January
        // 1900, hence the offsets that cancel the additions below.
        local = std::tm{};
        local.tm_year = -1900;
        local.tm_mon = -1;
    }
    // The text ends at the minute, so two catalogs made within the same minute get the same
    // version; resolve then tells them apart by fingerprint.
    return fmt::format("v{:04d}.{:02d}.{:02d}.{:02d}{:02d}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min);
}

std::strong_ordering CatalogVersion::compare(std::string_view lhs, std::string_view rhs)
{
    const auto left = versionNumericParts(lhs);
    const auto right = versionNumericParts(rhs);
    for (std::size_t index = 0; index < std::max(left.size(), right.size()); ++index) {
        const auto a = index < left.size() ? left[index] : 0;
        const auto b = index < right.size() ? right[index] : 0;
        if (a != b) {
            return a <=> b;
        }
    }
    // Equal here does not mean equal text: "v1.2" and "1-2" both end up at this line.
    return std::strong_ordering::equal;
}

bool CatalogVersion::isImpossiblyLate(std::string_view version, Timestamp now)
{
    // With now at 09:05 on 7 March 2025, and no clock change, the limit is "v2025.03.08.0905";
    // "v2025.03.08.0906" is too late, the limit itself is not.
    return compare(version, make(now + std::chrono::hours(24))) > 0;
}

std::string_view toString(CatalogVersionDecision decision)
{
    switch (decision) {
    case CatalogVersionDecision::identical:
        return "identical";
    case CatalogVersionDecision::remoteNewer:
        return "remoteNewer";
    case CatalogVersionDecision::localNewer:
        return "localNewer";
    case CatalogVersionDecision::versionFingerprintConflict:
        return "versionFingerprintConflict";
    case CatalogVersionDecision::schemaMismatch:
        return "schemaMismatch";
    case CatalogVersionDecision::remoteMissing:
        return "remoteMissing";
    case CatalogVersionDecision::localMissing:
        return "localMissing";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new case is left out.
    return "identical";
}

CatalogVersionDecision CatalogVersionDecisions::resolve(const std::optional<CatalogManifest>& local,
                                                        const std::optional<CatalogManifest>& remote,
                                                        std::int64_t supportedSchema)
{
    // Tested first, so two missing catalogs count as remoteMissing.
    if (!remote) {
        return CatalogVersionDecision::remoteMissing;
    }
    // Stands before the test for a local catalog, so an incoming catalog of another schema is
    // refused even when nothing is installed.
    if (remote->schemaVersion != supportedSchema) {
        return CatalogVersionDecision::schemaMismatch;
    }
    if (!local) {
        return CatalogVersionDecision::localMissing;
    }
    if (local->schemaVersion != supportedSchema) {
        return CatalogVersionDecision::schemaMismatch;
    }
    // Equal content ends the matter whatever the versions say, so a catalog that was merely
    // stamped again is not taken for a newer one.
    if (local->contentFingerprint == remote->contentFingerprint) {
        return CatalogVersionDecision::identical;
    }
    const auto order = CatalogVersion::compare(local->catalogVersion, remote->catalogVersion);
    if (order < 0) {
        return CatalogVersionDecision::remoteNewer;
    }
    CatalogSyncLog::logger().notice(
        "[catalog.sync.manifest] version-fingerprint-conflict localVersion=" + local->catalogVersion +
        " remoteVersion=" + remote->catalogVersion +
        " localFingerprint=" + std::string(CatalogSyncLog::fingerprintPrefix(local->contentFingerprint)) +
        " remoteFingerprint=" + std::string(CatalogSyncLog::fingerprintPrefix(remote->contentFingerprint)));
    return order > 0 ? CatalogVersionDecision::localNewer : CatalogVersionDecision::versionFingerprintConflict;
}

} // namespace tessavane
