#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace tessavane {

// Progress of a collection sync with the companion phone, as it travels in the peer protocol.
struct LocalCollectionProgressPayload {
    std::string stage;
    std::int64_t completed = 0;
    std::int64_t total = 0;
    std::int64_t imagesCompleted = 0;
    std::int64_t imagesTotal = 0;

    // Each field under its own name; all five keys are required when decoding.
    nlohmann::json toJSON() const;
    // Throws JSONCoding::DecodingError naming a missing or mistyped key.
    static LocalCollectionProgressPayload fromJSON(const nlohmann::json& json);

    friend bool operator==(const LocalCollectionProgressPayload&, const LocalCollectionProgressPayload&) = default;
};

} // namespace tessavane
