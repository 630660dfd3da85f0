#pragma once

#include <nlohmann/json.hpp>

namespace tessavane {

// One message of the catalog peer protocol as the phone link carries it: a JSON object the link moves whole and
// never reads. The catalog transfer gives it its fields.
struct CatalogSyncEnvelope {
    nlohmann::json object = nlohmann::json::object();

    friend bool operator==(const CatalogSyncEnvelope&, const CatalogSyncEnvelope&) = default;
};

nlohmann::json encode(const CatalogSyncEnvelope& envelope);
// Throws JSONCoding::DecodingError when the JSON is no object.
CatalogSyncEnvelope decodeCatalogSyncEnvelope(const nlohmann::json& json);

} // namespace tessavane
