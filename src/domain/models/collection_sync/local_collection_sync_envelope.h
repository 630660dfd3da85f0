#pragma once

#include <nlohmann/json.hpp>

namespace tessavane {

// One message of the local collection sync protocol as the phone link carries it: a JSON object the link moves
// whole and never reads. The collection sync gives it its fields.
struct LocalCollectionSyncEnvelope {
    nlohmann::json object = nlohmann::json::object();

    friend bool operator==(const LocalCollectionSyncEnvelope&, const LocalCollectionSyncEnvelope&) = default;
};

nlohmann::json encode(const LocalCollectionSyncEnvelope& envelope);
// Throws JSONCoding::DecodingError when the JSON is no object.
LocalCollectionSyncEnvelope decodeLocalCollectionSyncEnvelope(const nlohmann::json& json);

} // namespace tessavane
