#include "domain/models/catalog_sync/catalog_sync_envelope.h"

#include "foundation/json/json_coding.h"

namespace tessavane {

nlohmann::json encode(const CatalogSyncEnvelope& envelope)
{
    return envelope.object;
}

CatalogSyncEnvelope decodeCatalogSyncEnvelope(const nlohmann::json& json)
{
    if (!json.is_object()) {
        throw JSONCoding::DecodingError("Expected an object");
    }
    return {json};
}

} // namespace tessavane
