/*
 * Turns variant keys, display names and raw text into a print finish, and a finish back into
 * labels and catalog keys. PricingVariantMapper reduces a source's spelling to an internal key,
 * from which foilTypeFromInternalKey reads the finish. The functions over variant lists build on
 * foilTypeFromVariant, so the finishes offered and the variant id looked up for one follow the
 * same rule. Text without a known finish gives an empty result, not a default.
 */
#include "models/catalog/foil_type.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/text/text_folding.h"
#include "models/pricing/pricing_variant_mapper.h"

#include <algorithm>

namespace tessavane {
namespace {

constexpr auto foilTypeNames = enumNames<FoilType>({"foil type"}, {
                                                                      {FoilType::standard, "standard"},
                                                                      {FoilType::holofoil, "holofoil"},
                                                                      {FoilType::reverseHolofoil, "reverse_holofoil"},
                                                                  });

// The finish of an internal variant key; first edition and promotional prints have none.
std::optional<FoilType> foilTypeFromInternalKey(const std::optional<std::string>& key)
{
    // An empty optional equals none of these literals, so a missing key falls through to the end
    // without a check of its own.
    if (key == "normal" || key == "unlimited") {
        return FoilType::standard;
    }
    if (key == "holo") {
        return FoilType::holofoil;
    }
    if (key == "reverse") {
        return FoilType::reverseHolofoil;
    }
    return std::nullopt;
}

} // namespace

std::string_view toString(FoilType type)
{
    return foilTypeNames.toString(type);
}

std::optional<FoilType> foilTypeFromString(std::string_view text)
{
    return foilTypeNames.fromString(text);
}

void to_json(nlohmann::json& json, FoilType type)
{
    json = foilTypeNames.encode(type);
}

void from_json(const nlohmann::json& json, FoilType& type)
{
    type = foilTypeNames.decode(json);
}

std::string_view displayName(FoilType type)
{
    switch (type) {
    case FoilType::standard:
        return "Standard";
    case FoilType::holofoil:
        return "Holofoil";
    case FoilType::reverseHolofoil:
        return "Reverse Holofoil";
    }
    // Reached just for a value outside the enum; with no default case, a compiler can warn when a
    // new enumerator is not handled.
    return {};
}

std::string_view foilTitleKey(FoilType type)
{
    switch (type) {
    case FoilType::standard:
        return "card.foil_standard";
    case FoilType::holofoil:
        return "card.foil_holofoil";
    case FoilType::reverseHolofoil:
        return "card.foil_reverse_holofoil";
    }
    return "card.foil_standard";
}

std::optional<FoilType> foilTypeFromCatalogKey(const std::optional<std::string>& key)
{
    if (!key) {
        return std::nullopt;
    }
    return foilTypeFromInternalKey(PricingVariantMapper::internalKey(*key));
}

std::optional<FoilType> foilTypeFromVariant(const CardVariant& variant)
{
    if (variant.providerVariantKey) {
        // A key that names no finish does not end the search: the display name below still gets
        // its turn.
        if (const auto type = foilTypeFromInternalKey(PricingVariantMapper::internalKey(*variant.providerVariantKey))) {
            return type;
        }
    }
    if (Text::isBlank(variant.displayName)) {
        return std::nullopt;
    }
    // Raw text is matched exactly, so "reverse_holofoil" is settled here, while a label written
    // differently goes on to the mapper.
    if (const auto type = foilTypeFromString(variant.displayName)) {
        return type;
    }
    // The mapper runs twice on this path, here and inside foilTypeFromCatalogKey, so the internal
    // keys it returns must be labels it accepts too.
    return foilTypeFromCatalogKey(PricingVariantMapper::internalKey(variant.displayName));
}

std::optional<FoilType> parseFoilType(const std::optional<std::string>& text)
{
    if (!text || Text::isBlank(*text)) {
        return std::nullopt;
    }
    if (const auto type = foilTypeFromString(*text)) {
        return type;
    }
    return foilTypeFromCatalogKey(PricingVariantMapper::internalKey(*text));
}

const std::vector<std::string>& matchingCatalogKeys(FoilType type)
{
    // Static storage keeps the returned reference valid after the call.
    static const std::vector<std::string> standard{"normal", "standard", "unlimited"};
    static const std::vector<std::string> holofoil{"holo", "holofoil"};
    static const std::vector<std::string> reverseHolofoil{"reverse", "reverse_holo", "reverseHolofoil"};
    switch (type) {
    case FoilType::standard:
        return standard;
    case FoilType::holofoil:
        return holofoil;
    case FoilType::reverseHolofoil:
        return reverseHolofoil;
    }
    return standard;
}

std::vector<FoilType> availableFoilTypes(const std::vector<CardVariant>& variants)
{
    std::vector<FoilType> types;
    for (const auto& variant : variants) {
        const auto type = foilTypeFromVariant(variant);
        // Two variants can share a finish: internal keys "normal", "holo" and "unlimited" give
        // standard and holofoil, with standard listed once.
        if (type && std::find(types.begin(), types.end(), *type) == types.end()) {
            types.push_back(*type);
        }
    }
    return types;
}

std::optional<std::string> joinedDisplayNames(const std::vector<FoilType>& types)
{
    if (types.empty()) {
        return std::nullopt;
    }
    std::string joined;
    for (const auto type : types) {
        // An empty string marks the first name, so no separator leads the result.
        if (!joined.empty()) {
            joined += " \u00B7 ";
        }
        joined += displayName(type);
    }
    return joined;
}

std::optional<CardVariantID> cardVariantID(const std::vector<CardVariant>& variants, FoilType type)
{
    for (const auto& variant : variants) {
        // A variant without a finish compares unequal to the type and is passed over.
        if (foilTypeFromVariant(variant) == type) {
            return variant.id;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
