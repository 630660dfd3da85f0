#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/catalog_card.h"
#include "models/evolution/user_evolution_chain.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The editing state of one user-defined evolution chain while the editor sheet is open: the card of each slot, the
// catalog search, the notes and the sheet's two lines. A plain value; the browser model holds the one being edited.
struct EvolutionChainEditorSession {
    // A fresh random identity.
    EvolutionChainEditorSession();

    std::string id;
    // The stored chain being edited; absent for a new chain.
    std::optional<std::string> chainID;
    std::optional<EvolutionChainCardChoice> basic;
    std::optional<EvolutionChainCardChoice> stage1;
    std::optional<EvolutionChainCardChoice> stage2;
    std::string notes;
    std::string query;
    std::vector<CatalogCardSummary> results;
    EvolutionChainSlot slot = EvolutionChainSlot::basic;
    // The string-table key of the problem line.
    std::optional<std::string> message;
    // The string-table key of the line that says whether the catalog confirms the chain.
    std::optional<std::string> relationship;

    // Puts the card into the active slot. A new Basic of another set empties both stages; a stage card without a
    // Basic of its set is refused with "evolution.cross_set" and changes nothing else. A placed card clears the
    // message.
    void choose(const CatalogCardSummary& card);
    // The chosen cards' names and identifiers, Basic to Stage 2, empty slots skipped.
    std::vector<std::string> previewNames() const;
    std::vector<CardID> selectedCardIDs() const;
    // The choice of the slot; none when it is empty.
    const std::optional<EvolutionChainCardChoice>& choice(EvolutionChainSlot slot) const;

    // A search result as a slot's card: its small artwork path, and its small picture's address, else its large one.
    static EvolutionChainCardChoice choiceFrom(const CatalogCardSummary& card);

    friend bool operator==(const EvolutionChainEditorSession&, const EvolutionChainEditorSession&) = default;
};

} // namespace tessavane
