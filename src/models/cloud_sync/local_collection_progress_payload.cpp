/*
 * Turns the progress payload into a JSON object and back; both directions must use the same five
 * keys, since decoding requires each of them.
 */
#include "models/cloud_sync/local_collection_progress_payload.h"

#include "foundation/json/json_fields.h"

#include <nlohmann/json.hpp>

namespace tessavane {

nlohmann::json LocalCollectionProgressPayload::toJSON() const
{
    return {{"stage", stage},
            {"completed", completed},
            {"total", total},
            {"imagesCompleted", imagesCompleted},
            {"imagesTotal", imagesTotal}};
}

LocalCollectionProgressPayload LocalCollectionProgressPayload::fromJSON(const nlohmann::json& json)
{
    // Filled field by field, so a throw from a later key discards the local value and the caller
    // never receives a half-read payload.
    LocalCollectionProgressPayload payload;
    payload.stage = JSONFields::requiredText(json, "stage");
    payload.completed = JSONFields::requiredInteger(json, "completed");
    payload.total = JSONFields::requiredInteger(json, "total");
    payload.imagesCompleted = JSONFields::requiredInteger(json, "imagesCompleted");
    payload.imagesTotal = JSONFields::requiredInteger(json, "imagesTotal");
    return payload;
}

} // namespace tessavane
