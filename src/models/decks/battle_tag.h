#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// What a card's effect or an archetype's plan does in a game; stored and sent as the case name.
enum class BattleTag {
    draw,
    search,
    pokemonSearch,
    trainerSearch,
    energySearch,
    energyAcceleration,
    recovery,
    switching,
    gust,
    damageModification,
    benchDamage,
    spreadDamage,
    healing,
    discard,
    handDisruption,
    deckDisruption,
    stadium,
    retreatReduction,
    evolutionAcceleration,
    prizeManipulation,
    singlePrize,
    multiPrize,
    mainAttacker,
    secondaryAttacker,
    support,
    utility,
    aceSpec,
    radiant,
    unknown,
};

const std::array<BattleTag, 29>& allBattleTags();
std::string_view toString(BattleTag tag);
void to_json(nlohmann::json& json, BattleTag tag);
// Throws JSONCoding::DecodingError for any other text.
void from_json(const nlohmann::json& json, BattleTag& tag);

} // namespace tessavane
