#pragma once

#include "models/catalog/card_variant.h"

#include <array>
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The print finish a collector picks for an owned copy. First-edition and promotional prints are not finishes.
enum class FoilType {
    standard,
    holofoil,
    reverseHolofoil,
};

inline constexpr std::array<FoilType, 3> allFoilTypes{FoilType::standard, FoilType::holofoil,
                                                      FoilType::reverseHolofoil};

// "standard", "holofoil", "reverse_holofoil".
std::string_view toString(FoilType type);
// Exact raw text only.
std::optional<FoilType> foilTypeFromString(std::string_view text);
// Encoded as its raw text; decoding an unknown text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, FoilType type);
void from_json(const nlohmann::json& json, FoilType& type);
// "Standard", "Holofoil", "Reverse Holofoil".
std::string_view displayName(FoilType type);
// The string-table key of the finish's title: "card.foil_standard", "card.foil_holofoil", "card.foil_reverse_holofoil".
std::string_view foilTitleKey(FoilType type);

// A catalog or price-source variant key through the shared label mapping; first edition and promo give none.
std::optional<FoilType> foilTypeFromCatalogKey(const std::optional<std::string>& key);
// The variant's key decides when it names a finish; otherwise its display name does.
std::optional<FoilType> foilTypeFromVariant(const CardVariant& variant);
// A raw text, or any label the shared mapping knows; blank gives none.
std::optional<FoilType> parseFoilType(const std::optional<std::string>& text);
// The catalog variant keys that count as the finish, in order: "normal", "standard", "unlimited"; "holo",
// "holofoil"; "reverse", "reverse_holo", "reverseHolofoil".
const std::vector<std::string>& matchingCatalogKeys(FoilType type);

// The finishes of the variants in order of first appearance.
std::vector<FoilType> availableFoilTypes(const std::vector<CardVariant>& variants);

// The finishes a catalog source's variant flags (normal, holo, reverse) announce.
template <typename VariantFlags> std::vector<FoilType> availableFoilTypes(const VariantFlags& flags)
{
    std::vector<FoilType> types;
    if (flags.normal) {
        types.push_back(FoilType::standard);
    }
    if (flags.holo) {
        types.push_back(FoilType::holofoil);
    }
    if (flags.reverse) {
        types.push_back(FoilType::reverseHolofoil);
    }
    return types;
}

// Display names joined by " · "; none for an empty list.
std::optional<std::string> joinedDisplayNames(const std::vector<FoilType>& types);

// The first variant whose finish is `type`.
std::optional<CardVariantID> cardVariantID(const std::vector<CardVariant>& variants, FoilType type);

} // namespace tessavane
