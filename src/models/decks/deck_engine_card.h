#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "models/catalog/card_family.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/decks/battle_tag.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

// One printed card as the deck engine works on it.
struct DeckEngineCard {
    CardID cardID;
    std::string name;
    CardFamily family = CardFamily::unknown;
    std::optional<std::string> stage;
    // The stored gameplay identity, or the card's own id text when it has none.
    GameplayIdentityID identity;
    // For a collapsed candidate, the copies of every print of the identity.
    std::int64_t owned = 0;
    std::optional<std::int64_t> hp;
    std::vector<PokemonTypeClassification> types;
    std::optional<std::string> regulationMark;
    bool setStandardLegal = false;
    bool setExpandedLegal = false;
    // As on a deck line: the catalog's energy kind and rarity.
    std::optional<std::string> energyKind;
    std::optional<std::string> rarity;
    std::set<BattleTag> tags;
    std::int64_t raritySort = 0;
    std::optional<Decimal> price;
    std::optional<std::string> setName;
    std::optional<std::string> collectorNumber;

    friend bool operator==(const DeckEngineCard&, const DeckEngineCard&) = default;
};

} // namespace tessavane
