/*
 * Gives location kinds their text, JSON and display title forms. All of them draw on one name
 * table, so a spelling changed there alters the parsed text, the JSON and the localization key
 * together.
 */
#include "models/collection/location_kind.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/localization/l10n.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

// `case` is a C++ keyword, so the enumerator is storageCase while its text stays "case".
constexpr auto locationKindNames =
    enumNames<LocationKind>({"LocationKind"}, {
                                                  {LocationKind::collection, "collection"},
                                                  {LocationKind::container, "container"},
                                                  {LocationKind::binder, "binder"},
                                                  {LocationKind::box, "box"},
                                                  {LocationKind::storageCase, "case"},
                                                  {LocationKind::section, "section"},
                                                  {LocationKind::page, "page"},
                                                  {LocationKind::slot, "slot"},
                                                  {LocationKind::custom, "custom"},
                                              });

} // namespace

std::string_view toString(LocationKind value)
{
    return locationKindNames.toString(value);
}

std::optional<LocationKind> locationKindFromString(std::string_view text)
{
    return locationKindNames.fromString(text);
}

// nlohmann::json finds this pair by argument-dependent lookup, so both must stay in the enum's
// namespace.
void to_json(nlohmann::json& json, LocationKind value)
{
    json = locationKindNames.encode(value);
}

void from_json(const nlohmann::json& json, LocationKind& value)
{
    value = locationKindNames.decode(json);
}

std::string titleKey(LocationKind kind)
{
    // Built from the raw value, not the enumerator's name: storageCase gives
    // "collection.location_case". A new kind therefore needs a localized text under the matching
    // key.
    return "collection.location_" + std::string(toString(kind));
}

std::string title(LocationKind kind)
{
    return L10n::text(titleKey(kind));
}

} // namespace tessavane
