#pragma once

#include "foundation/ids/typed_id.h"
#include "models/decks/deck_archetype_template.h"

#include <vector>

namespace tessavane {

// The built-in archetype templates and the trainer package they share.
namespace DeckArchetypeLibrary {

// Built on first use, with the names and key folding of that moment, then shared read-only.
const std::vector<DeckArchetypeTemplate>& all();
// A fresh list of the five shared trainer slots (14 cards).
std::vector<DeckTemplateSlot> trainerEngine();
// The templates meant for the format, in library order; every template for "unlimited".
std::vector<DeckArchetypeTemplate> bundled(const BattleFormatID& format);

} // namespace DeckArchetypeLibrary

} // namespace tessavane
