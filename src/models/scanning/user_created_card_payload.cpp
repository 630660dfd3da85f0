/*
 * Hashes a card's scan origin and converts it to and from its JSON document. The two conversions
 * mirror each other key for key, so a field added to one must be added to the other or it is lost
 * on a round trip. nlohmann finds both by argument-dependent lookup, so they must stay in the
 * payload's namespace.
 */
#include "models/scanning/user_created_card_payload.h"

#include "foundation/json/json_fields.h"
#include "models/collection/hash_combiner.h"

#include <nlohmann/json.hpp>

namespace tessavane {

std::size_t UserCreatedCardPayload::hashValue() const
{
    HashCombiner combiner;
    combiner.add(source).add(scanID).add(ocrText).add(perceptualHash).add(language).add(collectorNumber).add(setName);
    combiner.add(createdAt);
    return combiner.value();
}

void to_json(nlohmann::json& json, const UserCreatedCardPayload& payload)
{
    // Starting from a fresh object drops whatever the caller's value held, so no stale key
    // survives for an absent optional.
    json = nlohmann::json::object();
    json["source"] = payload.source;
    json["scanID"] = payload.scanID;
    JSONFields::putIfPresent(json, "ocrText", payload.ocrText);
    JSONFields::putIfPresent(json, "perceptualHash", payload.perceptualHash);
    JSONFields::putIfPresent(json, "language", payload.language);
    JSONFields::putIfPresent(json, "collectorNumber", payload.collectorNumber);
    JSONFields::putIfPresent(json, "setName", payload.setName);
    json["createdAt"] = payload.createdAt;
}

void from_json(const nlohmann::json& json, UserCreatedCardPayload& payload)
{
    // A throw partway leaves the fields above it already replaced.
    payload.source = JSONFields::requiredText(json, "source");
    payload.scanID = JSONFields::requiredText(json, "scanID");
    payload.ocrText = JSONFields::optionalText(json, "ocrText");
    payload.perceptualHash = JSONFields::optionalText(json, "perceptualHash");
    payload.language = JSONFields::optionalText(json, "language");
    payload.collectorNumber = JSONFields::optionalText(json, "collectorNumber");
    payload.setName = JSONFields::optionalText(json, "setName");
    payload.createdAt = JSONFields::requiredText(json, "createdAt");
}

} // namespace tessavane
