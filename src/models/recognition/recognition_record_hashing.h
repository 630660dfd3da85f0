#pragma once

#include "models/catalog/detected_type_classification.h"
#include "models/collection/hash_combiner.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessavane::RecognitionRecordHashing {

// Enumerations hash by their stored name, so a hash follows the stored form rather than the case order.
template <typename Enum> std::optional<std::string_view> storedName(const std::optional<Enum>& value)
{
    return value ? std::optional<std::string_view>(toString(*value)) : std::nullopt;
}

// Over the fields that identify a detection; equal detections hash equal.
inline std::size_t detectionHash(const DetectedTypeClassification& detection)
{
    HashCombiner combiner;
    combiner.add(toString(detection.type)).add(detection.confidence).add(toString(detection.region));
    combiner.add(toString(detection.method)).add(detection.sourcePreserved).add(detection.alternatives.size());
    return combiner.value();
}

inline void addDetection(HashCombiner& combiner, const std::optional<DetectedTypeClassification>& detection)
{
    combiner.add(detection.has_value());
    if (detection) {
        combiner.addHash(detectionHash(*detection));
    }
}

// Encoded image bytes hash by content.
inline void addBytes(HashCombiner& combiner, const std::vector<std::uint8_t>& bytes)
{
    combiner.add(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

inline void addBytes(HashCombiner& combiner, const std::optional<std::vector<std::uint8_t>>& bytes)
{
    combiner.add(bytes.has_value());
    if (bytes) {
        addBytes(combiner, *bytes);
    }
}

} // namespace tessavane::RecognitionRecordHashing
