#include "domain/models/catalog/foil_type.h"

#include "domain/models/pricing/pricing_variant_mapper.h"
#include "foundation/json/json_coding.h"
#include "foundation/text/text_folding.h"

#include <algorithm>

namespace tessavane {
namespace {

// The finish of an internal variant key; first edition and promotional prints have none.
std::optional<FoilType> foilTypeFromInternalKey(const std::optional<std::string>& key)
{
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
    switch (type) {
    case FoilType::standard:
        return "standard";
    case FoilType::holofoil:
        return "holofoil";
    case FoilType::reverseHolofoil:
        return "reverse_holofoil";
    }
    return {};
}

std::optional<FoilType> foilTypeFromString(std::string_view text)
{
    for (const auto type : allFoilTypes) {
        if (toString(type) == text) {
            return type;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, FoilType type)
{
    json = std::string(toString(type));
}

void from_json(const nlohmann::json& json, FoilType& type)
{
    const auto text = json.is_string() ? json.get<std::string>() : json.dump();
    const auto decoded = foilTypeFromString(text);
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown foil type: " + text);
    }
    type = *decoded;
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
    return {};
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
        if (const auto type = foilTypeFromInternalKey(PricingVariantMapper::internalKey(*variant.providerVariantKey))) {
            return type;
        }
    }
    if (Text::isBlank(variant.displayName)) {
        return std::nullopt;
    }
    if (const auto type = foilTypeFromString(variant.displayName)) {
        return type;
    }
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

std::vector<FoilType> availableFoilTypes(const std::vector<CardVariant>& variants)
{
    std::vector<FoilType> types;
    for (const auto& variant : variants) {
        const auto type = foilTypeFromVariant(variant);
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
        if (foilTypeFromVariant(variant) == type) {
            return variant.id;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
