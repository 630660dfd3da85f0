/*
 * Defines the built-in deck templates as fixed data and hands them out by format. Small helpers
 * turn literals into slots and slots into templates, and each template gets its own copy of the
 * shared trainer slots. The list is built on the first call to all, and bundled copies the fitting
 * entries out of it.
 */
#include "services/decks/deck_archetype_library.h"

#include "foundation/localization/l10n.h"
#include "foundation/text/text_folding.h"

#include <initializer_list>

namespace tessavane::DeckArchetypeLibrary {
namespace {

using Role = BattleCardRole;
using Importance = DeckSlotImportance;

// One quantity covers the whole key list: the six attackers of the first template stand under a
// single count of 4, not 4 each.
DeckTemplateSlot slot(std::initializer_list<const char*> keys, std::int64_t quantity, Importance importance,
                      std::initializer_list<Role> roles, CardFamily family)
{
    DeckTemplateSlot result;
    for (const char* key : keys) {
        result.nameKeys.push_back(Text::foldedForm(key));
    }
    result.quantity = quantity;
    result.importance = importance;
    result.roles = roles;
    result.family = family;
    return result;
}

// Format and trainer package are the same for each template built here. The name is looked up in
// the strings table now, while the strategy stays the raw word passed in. Identity names are
// stored as given, unlike slot keys, which are folded.
DeckArchetypeTemplate archetype(const char* id, const char* nameKey, const char* strategy,
                                std::vector<std::string> identityNames, std::vector<DeckTemplateSlot> core,
                                std::vector<DeckTemplateSlot> energy, std::set<BattleTag> tags)
{
    DeckArchetypeTemplate result;
    result.id = id;
    result.name = L10n::text(nameKey);
    result.formatID = BattleFormatID("standard");
    result.strategy = strategy;
    result.identityNames = std::move(identityNames);
    result.core = std::move(core);
    result.package = trainerEngine();
    result.energy = std::move(energy);
    result.tags = std::move(tags);
    return result;
}

// Slot quantities add up per template: evolution-line asks for 4 core, 14 shared trainer and 8
// energy cards, 26 in all, and consistency-engine for 12 + 14 + 8 = 34. A name may occur in both
// core and package, as iono does in control-disruption.
std::vector<DeckArchetypeTemplate> builtIn()
{
    constexpr auto pokemon = CardFamily::pokemon;
    constexpr auto trainer = CardFamily::trainer;
    constexpr auto energy = CardFamily::energy;
    return {
        archetype("single-prize-basics", "decks.template_single_prize", "aggressive", {},
                  {slot({"pikachu", "charmander", "froakie", "sprigatito", "fuecoco", "quaxly"}, 4,
                        Importance::attacker, {Role::primaryAttacker}, pokemon)},
                  {slot({"lightning energy", "fire energy", "water energy", "grass energy"}, 10, Importance::engine,
                        {Role::basicEnergy}, energy)},
                  {BattleTag::singlePrize, BattleTag::mainAttacker, BattleTag::draw, BattleTag::search}),
        archetype("evolution-line", "decks.template_evolution", "consistent", {},
                  {slot({"rare candy"}, 4, Importance::engine, {Role::utility}, trainer)},
                  {slot({"basic", "energy"}, 8, Importance::engine, {Role::basicEnergy}, energy)},
                  {BattleTag::evolutionAcceleration, BattleTag::search, BattleTag::draw}),
        archetype("control-disruption", "decks.template_control", "control", {"iono", "judge", "boss s orders"},
                  {slot({"iono"}, 4, Importance::engine, {Role::disruption, Role::draw}, trainer),
                   slot({"boss s orders", "boss's orders"}, 2, Importance::engine, {Role::gust}, trainer)},
                  {slot({"energy"}, 8, Importance::support, {Role::basicEnergy}, energy)},
                  {BattleTag::handDisruption, BattleTag::gust, BattleTag::draw}),
        archetype("consistency-engine", "decks.template_consistency", "consistent",
                  {"professor s research", "ultra ball", "nest ball"},
                  {slot({"professor s research", "professor's research"}, 4, Importance::engine, {Role::draw}, trainer),
                   slot({"ultra ball"}, 4, Importance::engine, {Role::pokemonSearch}, trainer),
                   slot({"nest ball"}, 4, Importance::engine, {Role::pokemonSearch}, trainer)},
                  {slot({"energy"}, 8, Importance::engine, {Role::basicEnergy}, energy)},
                  {BattleTag::draw, BattleTag::search, BattleTag::pokemonSearch}),
    };
}

} // namespace

const std::vector<DeckArchetypeTemplate>& all()
{
    // A function-local static is initialised once even if several threads arrive together.
    static const std::vector<DeckArchetypeTemplate> templates = builtIn();
    return templates;
}

// Runs while the static list in all is being initialised, so it must not call all itself:
// re-entering that initialisation is undefined behaviour.
std::vector<DeckTemplateSlot> trainerEngine()
{
    constexpr auto trainer = CardFamily::trainer;
    return {
        slot({"professor s research", "professor's research", "iono"}, 4, Importance::engine, {Role::draw}, trainer),
        slot({"ultra ball", "nest ball", "buddy buddy poffin"}, 4, Importance::engine, {Role::search}, trainer),
        slot({"boss s orders", "boss's orders"}, 2, Importance::support, {Role::gust}, trainer),
        slot({"switch", "escape rope"}, 2, Importance::support, {Role::switching}, trainer),
        slot({"rare candy"}, 2, Importance::flex, {Role::utility}, trainer),
    };
}

std::vector<DeckArchetypeTemplate> bundled(const BattleFormatID& format)
{
    std::vector<DeckArchetypeTemplate> result;
    for (const auto& archetype : all()) {
        // The built-in templates all carry "standard", so that id and "unlimited" both yield the
        // four of them, and another id yields an empty list.
        if (format.rawValue() == "unlimited" || archetype.formatID == format) {
            result.push_back(archetype);
        }
    }
    return result;
}

} // namespace tessavane::DeckArchetypeLibrary
