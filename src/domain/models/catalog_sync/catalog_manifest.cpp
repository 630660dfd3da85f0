#include "domain/models/catalog_sync/catalog_manifest.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <chrono>
#include <ctime>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using JSONFields::required;
using JSONFields::requiredInteger;
using JSONFields::requiredText;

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
    const auto seconds =
        static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count());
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
