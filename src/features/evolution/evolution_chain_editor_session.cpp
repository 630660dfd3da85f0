/*
 * Keeps the three cards of a chain within one set and turns catalog summaries into the cards held
 * by the slots. The card goes into the active slot, so slot has to be set before choose is called.
 * previewNames and selectedCardIDs walk the slots in the same fixed order, so their entries match
 * index by index.
 */
#include "features/evolution/evolution_chain_editor_session.h"

#include "foundation/ids/uuid.h"
#include "models/catalog/catalog_artwork_paths.h"

namespace tessavane {

EvolutionChainEditorSession::EvolutionChainEditorSession()
    : id(UUID::random().uuidString())
{
}

EvolutionChainCardChoice EvolutionChainEditorSession::choiceFrom(const CatalogCardSummary& card)
{
    EvolutionChainCardChoice choice;
    choice.cardID = card.id;
    choice.name = card.name;
    choice.collectorNumber = card.collectorNumber;
    choice.setID = card.setID;
    choice.setName = card.setName;
    choice.imagePath = CatalogArtworkPaths::relativePath(card.id, ImageKind::cardSmall);
    choice.imageURL = card.smallImageURL ? card.smallImageURL : card.largeImageURL;
    return choice;
}

void EvolutionChainEditorSession::choose(const CatalogCardSummary& card)
{
    EvolutionChainCardChoice picked = choiceFrom(card);
    if (slot == EvolutionChainSlot::basic) {
        // A new Basic of the same set keeps the stages. With a chain from set A, a Basic from set
        // B empties both.
        if (!basic || basic->setID != picked.setID) {
            stage1.reset();
            stage2.reset();
        }
        basic = std::move(picked);
    } else {
        // Tested before any slot is written, so a refusal leaves all three cards as they were.
        // While Basic is empty, a stage card of any set is refused.
        if (!basic || basic->setID != picked.setID) {
            message = "evolution.cross_set";
            return;
        }
        (slot == EvolutionChainSlot::stage1 ? stage1 : stage2) = std::move(picked);
    }
    message.reset();
}

const std::optional<EvolutionChainCardChoice>& EvolutionChainEditorSession::choice(EvolutionChainSlot which) const
{
    switch (which) {
    case EvolutionChainSlot::basic:
        return basic;
    case EvolutionChainSlot::stage1:
        return stage1;
    case EvolutionChainSlot::stage2:
        return stage2;
    }
    // Reached only with a value outside the three slots; the returned reference has to name some
    // member.
    return basic;
}

std::vector<std::string> EvolutionChainEditorSession::previewNames() const
{
    std::vector<std::string> names;
    for (const auto* chosen : {&basic, &stage1, &stage2}) {
        if (*chosen) {
            names.push_back((*chosen)->name);
        }
    }
    return names;
}

std::vector<CardID> EvolutionChainEditorSession::selectedCardIDs() const
{
    std::vector<CardID> ids;
    for (const auto* chosen : {&basic, &stage1, &stage2}) {
        if (*chosen) {
            ids.push_back((*chosen)->cardID);
        }
    }
    return ids;
}

} // namespace tessavane
