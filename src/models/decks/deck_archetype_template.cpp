/*
 * Converts a slot's importance to its case name and back through one shared table, so the two
 * directions agree.
 */
#include "models/decks/deck_archetype_template.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// Each enumerator needs a row here, and renaming a text breaks the match with values already
// stored under it.
constexpr auto importanceNames =
    enumNames<DeckSlotImportance>({"slot importance"}, {
                                                           {DeckSlotImportance::core, "core"},
                                                           {DeckSlotImportance::attacker, "attacker"},
                                                           {DeckSlotImportance::engine, "engine"},
                                                           {DeckSlotImportance::support, "support"},
                                                           {DeckSlotImportance::flex, "flex"},
                                                       });

} // namespace

std::string_view toString(DeckSlotImportance importance)
{
    return importanceNames.toString(importance);
}

// Text that matches no row, such as "Core" with a capital, gives none, and the caller decides what
// that means.
std::optional<DeckSlotImportance> deckSlotImportanceFromString(std::string_view text)
{
    return importanceNames.fromString(text);
}

} // namespace tessavane
