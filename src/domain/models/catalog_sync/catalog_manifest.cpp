#include "domain/models/catalog_sync/catalog_manifest.h"

#include "foundation/json/json_coding.h"

#include <chrono>
#include <ctime>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using JSONCoding::DecodingError;

const nlohmann::json& required(const nlohmann::json& object, const char* key)
{
    if (!object.is_object()) {
        throw DecodingError("Expected an object");
    }
    const auto found = object.find(key);
    if (found == object.end()) {
        throw DecodingError(std::string("Missing key: ") + key);
    }
    return *found;
}

std::int64_t requiredInteger(const nlohmann::json& object, const char* key)
{
    const auto& value = required(object, key);
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    throw DecodingError(std::string("Expected an integer: ") + key);
}

std::string requiredText(const nlohmann::json& object, const char* key)
{
    const auto& value = required(object, key);
    if (!value.is_string()) {
        throw DecodingError(std::string("Expected a text: ") + key);
    }
    return value.get<std::string>();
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
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        local = std::tm{};
        local.tm_year = -1900;
        local.tm_mon = -1;
    }
    return fmt::format("v{:04d}.{:02d}.{:02d}.{:02d}{:02d}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min);
}

} // namespace tessavane
