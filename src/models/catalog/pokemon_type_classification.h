#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The eighteen types every card, species and scan is mapped onto; stored as the lower-case code.
enum class PokemonTypeClassification {
    normal,
    fire,
    water,
    grass,
    electric,
    ice,
    fighting,
    poison,
    ground,
    flying,
    psychic,
    bug,
    rock,
    ghost,
    dragon,
    dark,
    steel,
    fairy,
};

// Declaration order; "first" and "in order" mean this order.
const std::array<PokemonTypeClassification, 18>& allPokemonTypeClassifications();

// The code ("fire"); also the type's id and raw value.
std::string_view toString(PokemonTypeClassification type);
// Exact, case-sensitive code only.
std::optional<PokemonTypeClassification> pokemonTypeClassificationFromString(std::string_view code);

std::string pokemonTypeDisplayNameKey(PokemonTypeClassification type);
std::string pokemonTypeAccessibilityLabelKey(PokemonTypeClassification type);
std::string pokemonTypeDisplayName(PokemonTypeClassification type);
// The name cards print: the display name, except Colorless, Lightning, Darkness and Metal.
std::string pokemonTypePrintedName(PokemonTypeClassification type);
std::string pokemonTypeAccessibilityLabel(PokemonTypeClassification type);

// Accepted provider spellings in normalized form; the first is the code. No spelling belongs to two types.
const std::vector<std::string>& pokemonTypeSourceAliases(PokemonTypeClassification type);
// Reference fill hues in degrees; empty for normal, dark and steel.
const std::vector<double>& pokemonTypeRecognitionHues(PokemonTypeClassification type);

// Encoded as the code; decoding any other text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, PokemonTypeClassification type);
void from_json(const nlohmann::json& json, PokemonTypeClassification& type);

// The collection's count for one type.
struct CollectionTypeCount {
    PokemonTypeClassification type = PokemonTypeClassification::normal;
    std::int64_t uniqueCards = 0;
    std::int64_t ownedCopies = 0;

    PokemonTypeClassification id() const { return type; }
    friend bool operator==(const CollectionTypeCount&, const CollectionTypeCount&) = default;
};

} // namespace tessavane
