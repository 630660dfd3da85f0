#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/card_family.h"
#include "models/decks/battle_deck.h"
#include "models/decks/battle_tag.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// How much a shortfall in a slot costs a deck's collection fit; stored as the case name.
enum class DeckSlotImportance {
    core,
    attacker,
    engine,
    support,
    flex,
};

std::string_view toString(DeckSlotImportance importance);
// Exact case names only.
std::optional<DeckSlotImportance> deckSlotImportanceFromString(std::string_view text);

// One group of interchangeable cards of a template.
struct DeckTemplateSlot {
    // Folded name fragments: a card fits when its folded name contains a key or a key contains its name.
    std::vector<std::string> nameKeys;
    std::int64_t quantity = 0;
    DeckSlotImportance importance = DeckSlotImportance::flex;
    // Given to the deck line filled from the slot.
    std::vector<BattleCardRole> roles;
    // Absent: any family.
    std::optional<CardFamily> family;

    friend bool operator==(const DeckTemplateSlot&, const DeckTemplateSlot&) = default;
};

// A named deck skeleton a recommendation starts from.
struct DeckArchetypeTemplate {
    // Also the key of its competitive boost and the archetype id of the decks built from it.
    std::string id;
    std::string name;
    BattleFormatID formatID;
    // "aggressive", "consistent", "control" or "custom".
    std::string strategy;
    // Carried for display; the engine matches by the slots.
    std::vector<std::string> identityNames;
    std::vector<DeckTemplateSlot> core;
    std::vector<DeckTemplateSlot> package;
    std::vector<DeckTemplateSlot> energy;
    std::set<BattleTag> tags;

    friend bool operator==(const DeckArchetypeTemplate&, const DeckArchetypeTemplate&) = default;
};

} // namespace tessavane
