/*
 * Builds the shared deck repository over the core's database and gives it a callback that runs a
 * new rules engine for each deck it is asked about, keeping only the status.
 */
#include "app/wiring/deck_wiring.h"

#include "app/wiring/core_wiring.h"
#include "data/repositories/deck_repository.h"
#include "services/decks/deck_rules_engine.h"

namespace tessavane {

DeckWiring::DeckWiring(const CoreWiring& core)
    : m_decks(std::make_shared<StoreDeckRepository>(
          core.database(), [](const BattleDeck& deck, const BattleFormat& format, const DeckOwnershipSnapshot& owned) {
              return DeckRulesEngine().validate(deck, format, owned).status;
          }))
{
}

DeckWiring::~DeckWiring() = default;

} // namespace tessavane
