#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/card_family.h"
#include "models/catalog/pokemon_type_classification.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// How a deck came to be; stored as the case name.
enum class BattleDeckSource {
    manual,
    recommendation,
    imported,
};

// The overall verdict on a deck; stored as the case name.
enum class BattleDeckStatus {
    legal,
    incomplete,
    collectionShortage,
    illegal,
    rotated,
    unknown,
};

// What a card does in a deck; stored as the case name.
enum class BattleCardRole {
    primaryAttacker,
    secondaryAttacker,
    setupPokemon,
    supportPokemon,
    draw,
    search,
    pokemonSearch,
    trainerSearch,
    energySearch,
    energyAcceleration,
    recovery,
    switching,
    gust,
    disruption,
    stadium,
    utility,
    basicEnergy,
    specialEnergy,
};

std::string_view toString(BattleDeckSource source);
// Exact case names only.
std::optional<BattleDeckSource> battleDeckSourceFromString(std::string_view text);
std::string_view toString(BattleDeckStatus status);
std::string_view toString(BattleCardRole role);
std::optional<BattleCardRole> battleCardRoleFromString(std::string_view text);
const std::array<BattleCardRole, 18>& allBattleCardRoles();
// The role texts that name a role, in order; the others are dropped.
std::vector<BattleCardRole> battleCardRolesFromStrings(const std::vector<std::string>& texts);
std::vector<std::string> battleCardRoleStrings(const std::vector<BattleCardRole>& roles);

// One line of a deck: a card and how many copies of it.
struct BattleDeckCard {
    BattleDeckCardID id;
    BattleDeckID deckID;
    // Absent for a line known only by identity or name.
    std::optional<CardID> cardID;
    // Copy limits and ownership are counted by it.
    std::optional<GameplayIdentityID> gameplayIdentityID;
    std::int64_t quantity = 1;
    std::vector<BattleCardRole> roles;
    std::optional<CardVariantID> preferredCollectionVariantID;
    std::optional<CollectionItemID> allocatedCollectionItemID;
    std::int64_t displayOrder = 0;
    // From the catalog when read; not stored with the line.
    std::string name;
    CardFamily family = CardFamily::unknown;
    std::optional<std::string> stage;
    std::optional<std::string> regulationMark;
    std::optional<bool> setStandardLegal;
    std::optional<bool> setExpandedLegal;
    // The catalog's energy kind ("Normal", "Special") and rarity: a basic Energy and an ACE SPEC are known by them.
    std::optional<std::string> energyKind;
    std::optional<std::string> rarity;
    // The card's rule text where the catalog carries it: an ACE SPEC says so there.
    std::optional<std::string> rulesText;
    // The provider's id of the card's series ("tcgp" for the digital-only TCG Pocket), and where the print sits,
    // for findings that name the prints they count.
    std::optional<std::string> providerSeriesID;
    std::optional<std::string> setName;
    std::optional<std::string> collectorNumber;

    friend bool operator==(const BattleDeckCard&, const BattleDeckCard&) = default;
};

// A deck the user keeps.
struct BattleDeck {
    BattleDeckID id;
    std::string name;
    BattleFormatID formatID;
    std::optional<std::string> strategy;
    BattleDeckSource source = BattleDeckSource::manual;
    std::optional<CompetitiveArchetypeID> archetypeID;
    bool isFavorite = false;
    std::optional<std::string> notes;
    Timestamp createdAt{};
    Timestamp updatedAt{};
    std::vector<BattleDeckCard> cards;

    std::int64_t totalCards() const;

    friend bool operator==(const BattleDeck&, const BattleDeck&) = default;
};

// The list row of a stored deck.
struct BattleDeckSummary {
    BattleDeckID id;
    std::string name;
    BattleFormatID formatID;
    std::optional<std::string> strategy;
    BattleDeckSource source = BattleDeckSource::manual;
    bool isFavorite = false;
    Timestamp updatedAt{};
    std::int64_t totalCards = 0;
    std::int64_t pokemonCount = 0;
    std::int64_t trainerCount = 0;
    std::int64_t energyCount = 0;
    std::int64_t ownedCount = 0;
    std::int64_t missingCount = 0;
    BattleDeckStatus status = BattleDeckStatus::unknown;
    std::optional<CardID> keyArtworkCardID;
    std::vector<PokemonTypeClassification> identityTypes;

    friend bool operator==(const BattleDeckSummary&, const BattleDeckSummary&) = default;
};

} // namespace tessavane
