/*
 * Gives LocationKind its text form, its JSON form and its localized title. All three rest on one
 * name table: toString and locationKindFromString scan it, to_json and from_json call those two,
 * and titleKey builds its key from the same name.
 */
#include "domain/models/collection/location_kind.h"

#include "foundation/json/json_coding.h"
#include "foundation/localization/l10n.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

// A spelling here is both the JSON value and the tail of the title key, so changing one affects
// stored data and localization together.
constexpr std::array<std::pair<LocationKind, std::string_view>, 9> locationKindNames{{
    {LocationKind::collection, "collection"},
    {LocationKind::container, "container"},
    {LocationKind::binder, "binder"},
    {LocationKind::box, "box"},
    {LocationKind::storageCase, "case"},
    {LocationKind::section, "section"},
    {LocationKind::page, "page"},
    {LocationKind::slot, "slot"},
    {LocationKind::custom, "custom"},
}};

} // namespace

std::string_view toString(LocationKind value)
{
    for (const auto& [candidate, name] : locationKindNames) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

std::optional<LocationKind> locationKindFromString(std::string_view text)
{
    for (const auto& [value, name] : locationKindNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, LocationKind value)
{
    json = std::string(toString(value));
}

// A value that is not a string is dumped to text only for the message: 5 fails as "Unknown
// LocationKind: 5". The output stays untouched on failure.
void from_json(const nlohmann::json& json, LocationKind& value)
{
    const auto text = json.is_string() ? json.get<std::string>() : json.dump();
    const auto decoded = locationKindFromString(text);
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown LocationKind: " + text);
    }
    value = *decoded;
}

std::string titleKey(LocationKind kind)
{
    // For storageCase the name is "case", so the key is "collection.location_case".
    return "collection.location_" + std::string(toString(kind));
}

std::string title(LocationKind kind)
{
    return L10n::text(titleKey(kind));
}

} // namespace tessavane
