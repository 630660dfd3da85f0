/*
 * Wraps a JSON object as a sync envelope and unwraps it again unchanged, refusing on decode
 * whatever is not an object.
 */
#include "domain/models/collection_sync/local_collection_sync_envelope.h"

#include "foundation/json/json_coding.h"

namespace tessavane {

nlohmann::json encode(const LocalCollectionSyncEnvelope& envelope)
{
    return envelope.object;
}

LocalCollectionSyncEnvelope decodeLocalCollectionSyncEnvelope(const nlohmann::json& json)
{
    if (!json.is_object()) {
        throw JSONCoding::DecodingError("Expected an object");
    }
    return {json};
}

} // namespace tessavane
