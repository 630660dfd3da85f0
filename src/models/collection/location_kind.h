#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The kind of a storage location; stored as its raw value (storageCase is "case").
enum class LocationKind {
    collection,
    container,
    binder,
    box,
    storageCase,
    section,
    page,
    slot,
    custom,
};

// Declaration order.
inline constexpr std::array<LocationKind, 9> allLocationKinds{
    LocationKind::collection, LocationKind::container,   LocationKind::binder,
    LocationKind::box,        LocationKind::storageCase, LocationKind::section,
    LocationKind::page,       LocationKind::slot,        LocationKind::custom};

std::string_view toString(LocationKind value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<LocationKind> locationKindFromString(std::string_view text);
// Encoded as its text; decoding an unknown text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, LocationKind value);
void from_json(const nlohmann::json& json, LocationKind& value);

// "collection.location_" followed by the raw value.
std::string titleKey(LocationKind kind);
std::string title(LocationKind kind);

} // namespace tessavane
