/*
 * Gives the deck enums their texts, converts lists of card roles to and from strings, and counts
 * the cards of a deck. Three constexpr tables hold the texts, and both the single and the list
 * conversions of a role go through roleNames, so they accept the same spellings. Texts that match
 * no role are dropped from a list without an error.
 */
#include "models/decks/battle_deck.h"

#include "foundation/json/enum_names.h"

#include <numeric>

namespace tessavane {
namespace {

constexpr auto sourceNames =
    enumNames<BattleDeckSource>({"deck source"}, {
                                                     {BattleDeckSource::manual, "manual"},
                                                     {BattleDeckSource::recommendation, "recommendation"},
                                                     {BattleDeckSource::imported, "imported"},
                                                 });

// Used here for writing only: a status is turned into text, while sources and roles can be read
// back as well.
constexpr auto statusNames =
    enumNames<BattleDeckStatus>({"deck status"}, {
                                                     {BattleDeckStatus::legal, "legal"},
                                                     {BattleDeckStatus::incomplete, "incomplete"},
                                                     {BattleDeckStatus::collectionShortage, "collectionShortage"},
                                                     {BattleDeckStatus::illegal, "illegal"},
                                                     {BattleDeckStatus::rotated, "rotated"},
                                                     {BattleDeckStatus::unknown, "unknown"},
                                                 });

// The number of entries is tied to the array type that allBattleCardRoles() returns, so adding a
// role means changing that 18 too, in the declaration as well.
constexpr auto roleNames =
    enumNames<BattleCardRole>({"card role"}, {
                                                 {BattleCardRole::primaryAttacker, "primaryAttacker"},
                                                 {BattleCardRole::secondaryAttacker, "secondaryAttacker"},
                                                 {BattleCardRole::setupPokemon, "setupPokemon"},
                                                 {BattleCardRole::supportPokemon, "supportPokemon"},
                                                 {BattleCardRole::draw, "draw"},
                                                 {BattleCardRole::search, "search"},
                                                 {BattleCardRole::pokemonSearch, "pokemonSearch"},
                                                 {BattleCardRole::trainerSearch, "trainerSearch"},
                                                 {BattleCardRole::energySearch, "energySearch"},
                                                 {BattleCardRole::energyAcceleration, "energyAcceleration"},
                                                 {BattleCardRole::recovery, "recovery"},
                                                 {BattleCardRole::switching, "switching"},
                                                 {BattleCardRole::gust, "gust"},
                                                 {BattleCardRole::disruption, "disruption"},
                                                 {BattleCardRole::stadium, "stadium"},
                                                 {BattleCardRole::utility, "utility"},
                                                 {BattleCardRole::basicEnergy, "basicEnergy"},
                                                 {BattleCardRole::specialEnergy, "specialEnergy"},
                                             });

} // namespace

std::string_view toString(BattleDeckSource source)
{
    return sourceNames.toString(source);
}
std::optional<BattleDeckSource> battleDeckSourceFromString(std::string_view text)
{
    return sourceNames.fromString(text);
}

std::string_view toString(BattleDeckStatus status)
{
    return statusNames.toString(status);
}

std::string_view toString(BattleCardRole role)
{
    return roleNames.toString(role);
}
std::optional<BattleCardRole> battleCardRoleFromString(std::string_view text)
{
    return roleNames.fromString(text);
}
const std::array<BattleCardRole, 18>& allBattleCardRoles()
{
    // Built once, on the first call, and kept until the program ends, which is why a reference to
    // it can be returned. The roles come from the name table, so no second list needs care.
    static const auto cases = roleNames.values();
    return cases;
}

// Keeps order and duplicates but skips unknown texts, so the result can be shorter than the input
// and positions need not match. For example "draw", "flying", "draw" gives draw, draw; a list with
// no known text gives an empty one.
std::vector<BattleCardRole> battleCardRolesFromStrings(const std::vector<std::string>& texts)
{
    std::vector<BattleCardRole> roles;
    for (const auto& text : texts) {
        if (const auto role = battleCardRoleFromString(text)) {
            roles.push_back(*role);
        }
    }
    return roles;
}

// Gives one text per role, in the same order. Reading strings and writing them again therefore
// loses the texts that named no role.
std::vector<std::string> battleCardRoleStrings(const std::vector<BattleCardRole>& roles)
{
    std::vector<std::string> texts;
    texts.reserve(roles.size());
    for (const auto role : roles) {
        // emplace_back builds an owned string from the view; push_back would not compile, as that
        // conversion is explicit.
        texts.emplace_back(toString(role));
    }
    return texts;
}

std::int64_t BattleDeck::totalCards() const
{
    // The sum is kept in the type of the start value, so a plain 0 would squeeze it into an int at
    // each step. Lines of 4, 4 and 12 cards give 20, not 3, and a deck without lines gives 0.
    return std::accumulate(cards.begin(), cards.end(), std::int64_t{0},
                           [](std::int64_t sum, const BattleDeckCard& line) { return sum + line.quantity; });
}

} // namespace tessavane
