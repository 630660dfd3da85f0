#pragma once

#include "domain/models/catalog/pokemon_type_classification.h"

#include <optional>
#include <string_view>

namespace tessavane {

// The energy type an energy card's name denotes ("Basic Fire Energy" is fire, "Double Colorless Energy" normal).
struct EnergyTypeResolver {
    static std::optional<PokemonTypeClassification> typeFromEnergyCardName(std::string_view name);
};

} // namespace tessavane
