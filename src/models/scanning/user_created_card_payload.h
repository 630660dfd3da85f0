#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace tessavane {

// Where a card the user made from a scan came from, kept with the card as a small JSON document.
struct UserCreatedCardPayload {
    // "user" for cards made by the user.
    std::string source;
    std::string scanID;
    std::optional<std::string> ocrText;
    std::optional<std::string> perceptualHash;
    std::optional<std::string> language;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> setName;
    // ISO-8601.
    std::string createdAt;

    std::size_t hashValue() const;

    friend bool operator==(const UserCreatedCardPayload&, const UserCreatedCardPayload&) = default;
};

// Keys are the field names; absent optionals are left out and read as absent when missing or null. "source",
// "scanID" and "createdAt" are required texts; failures throw JSONCoding::DecodingError.
void to_json(nlohmann::json& json, const UserCreatedCardPayload& payload);
void from_json(const nlohmann::json& json, UserCreatedCardPayload& payload);

} // namespace tessavane

template <> struct std::hash<tessavane::UserCreatedCardPayload> {
    std::size_t operator()(const tessavane::UserCreatedCardPayload& value) const noexcept { return value.hashValue(); }
};
