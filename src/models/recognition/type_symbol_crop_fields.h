#pragma once

#include "foundation/json/json_fields.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/collection/hash_combiner.h"
#include "models/recognition/recognition_record_hashing.h"

#include <nlohmann/json.hpp>

namespace tessavane::TypeSymbolCropFields {

// The fields every reading of a type symbol begins with: the type detected, its confidence, the crop's quality and
// the symbol's rectangle (x, y, width, height). Each reading keeps them under these keys, then its own.
template <typename Reading> void put(nlohmann::json& json, const Reading& reading)
{
    JSONFields::putIfPresent(json, "detectedType", reading.detectedType);
    json["confidence"] = reading.confidence;
    json["cropQuality"] = reading.cropQuality;
    json["x"] = reading.x;
    json["y"] = reading.y;
    json["width"] = reading.width;
    json["height"] = reading.height;
}

template <typename Reading> void read(const nlohmann::json& json, Reading& reading)
{
    constexpr auto wording = JSONFields::Wording::forKey;
    reading.detectedType = JSONFields::optionalValue<PokemonTypeClassification>(json, "detectedType");
    reading.confidence = JSONFields::requiredNumber(json, "confidence", wording);
    reading.cropQuality = JSONFields::requiredNumber(json, "cropQuality", wording);
    reading.x = JSONFields::requiredNumber(json, "x", wording);
    reading.y = JSONFields::requiredNumber(json, "y", wording);
    reading.width = JSONFields::requiredNumber(json, "width", wording);
    reading.height = JSONFields::requiredNumber(json, "height", wording);
}

// In the order `put` writes them, the type by its stored name.
template <typename Reading> void add(HashCombiner& combiner, const Reading& reading)
{
    combiner.add(RecognitionRecordHashing::storedName(reading.detectedType)).add(reading.confidence);
    combiner.add(reading.cropQuality).add(reading.x).add(reading.y).add(reading.width).add(reading.height);
}

} // namespace tessavane::TypeSymbolCropFields
