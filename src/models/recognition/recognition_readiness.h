/*
 * Holds two counters as a plain value that can be compared and used as a key in unordered
 * containers.
 */
#pragma once

#include "models/collection/hash_combiner.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tessavane {

// What the settings page shows about recognition preparation.
struct RecognitionReadiness {
    std::int64_t preparedCards = 0;
    std::int64_t pendingImages = 0;

    // Must cover no field that the equality ignores, or equal values could hash differently; the
    // std::hash specialization below simply forwards here.
    std::size_t hashValue() const
    {
        HashCombiner combiner;
        combiner.add(preparedCards).add(pendingImages);
        return combiner.value();
    }

    friend bool operator==(const RecognitionReadiness&, const RecognitionReadiness&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::RecognitionReadiness> {
    std::size_t operator()(const tessavane::RecognitionReadiness& value) const noexcept { return value.hashValue(); }
};
