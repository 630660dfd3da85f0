/*
 * Converts battle tags to their case names and back, for plain text and for JSON. The conversions
 * and the list of all tags read one compile-time table, so they cannot drift apart. The JSON
 * functions are hooks that nlohmann::json calls when a tag is assigned to or read from a JSON
 * value.
 */
#include "models/decks/battle_tag.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// A new tag needs a row here as well as its enumerator, and the array size 29 in allBattleTags has
// to grow with it. The texts are stored and sent, so changing one leaves values already written
// under the old name without a match.
constexpr auto tagNames =
    enumNames<BattleTag>({"battle tag"}, {
                                             {BattleTag::draw, "draw"},
                                             {BattleTag::search, "search"},
                                             {BattleTag::pokemonSearch, "pokemonSearch"},
                                             {BattleTag::trainerSearch, "trainerSearch"},
                                             {BattleTag::energySearch, "energySearch"},
                                             {BattleTag::energyAcceleration, "energyAcceleration"},
                                             {BattleTag::recovery, "recovery"},
                                             {BattleTag::switching, "switching"},
                                             {BattleTag::gust, "gust"},
                                             {BattleTag::damageModification, "damageModification"},
                                             {BattleTag::benchDamage, "benchDamage"},
                                             {BattleTag::spreadDamage, "spreadDamage"},
                                             {BattleTag::healing, "healing"},
                                             {BattleTag::discard, "discard"},
                                             {BattleTag::handDisruption, "handDisruption"},
                                             {BattleTag::deckDisruption, "deckDisruption"},
                                             {BattleTag::stadium, "stadium"},
                                             {BattleTag::retreatReduction, "retreatReduction"},
                                             {BattleTag::evolutionAcceleration, "evolutionAcceleration"},
                                             {BattleTag::prizeManipulation, "prizeManipulation"},
                                             {BattleTag::singlePrize, "singlePrize"},
                                             {BattleTag::multiPrize, "multiPrize"},
                                             {BattleTag::mainAttacker, "mainAttacker"},
                                             {BattleTag::secondaryAttacker, "secondaryAttacker"},
                                             {BattleTag::support, "support"},
                                             {BattleTag::utility, "utility"},
                                             {BattleTag::aceSpec, "aceSpec"},
                                             {BattleTag::radiant, "radiant"},
                                             {BattleTag::unknown, "unknown"},
                                         });

} // namespace

const std::array<BattleTag, 29>& allBattleTags()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers that hold on to it.
    static const auto cases = tagNames.values();
    return cases;
}

std::string_view toString(BattleTag tag)
{
    return tagNames.toString(tag);
}
// Found through argument-dependent lookup, so this and from_json must stay in the enum's own
// namespace.
void to_json(nlohmann::json& json, BattleTag tag)
{
    json = tagNames.encode(tag);
}
void from_json(const nlohmann::json& json, BattleTag& tag)
{
    // The unknown tag is an ordinary row that matches only the text "unknown"; it does not stand
    // in for unrecognised names.
    tag = tagNames.decode(json);
}

} // namespace tessavane
