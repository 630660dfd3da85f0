#pragma once

#include "models/cloud_sync/personal_sync_record.h"
#include "models/decks/battle_deck.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One line of a deck in its portable form.
struct BattleDeckSyncCard {
    std::string id;
    std::int64_t quantity = 1;
    std::vector<std::string> roles;
    std::optional<std::string> gameplayIdentityID;
    std::optional<std::string> preferredVariantID;
    PortableCatalogIdentity catalog;

    friend bool operator==(const BattleDeckSyncCard&, const BattleDeckSyncCard&) = default;
};

// A deck's sync record fields and the portable lines of its "cards" field, both ways.
namespace BattleDeckSyncCodec {
// The line in portable form, naming its card by the catalog identity given.
BattleDeckSyncCard portableCard(const BattleDeckCard& line, PortableCatalogIdentity catalog);
// The record's fields: the deck's own and its portable lines.
SyncFieldMap fields(const BattleDeck& deck, const std::vector<BattleDeckSyncCard>& cards);
std::string encodedCards(const std::vector<BattleDeckSyncCard>& cards);
// Every element readable, or no lines at all.
std::vector<BattleDeckSyncCard> decodedCards(const std::string& text);
// Why a received record's "cards" cannot be read whole (with the first entry that fails); none when it can, or when
// the record holds no cards.
std::optional<std::string> unreadableCardsReason(const PersonalSyncRecord& record);
// The portable lines of a received record; none without a "cards" field.
std::vector<BattleDeckSyncCard> receivedCards(const PersonalSyncRecord& record);
// The deck a received record describes, without its lines: those are matched against the catalog by the store.
BattleDeck receivedDeck(const PersonalSyncRecord& record);
} // namespace BattleDeckSyncCodec

} // namespace tessavane
