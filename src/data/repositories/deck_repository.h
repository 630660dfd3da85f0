#pragma once

#include "data/stores/decks/deck_store.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/decks/battle_deck.h"
#include "models/decks/battle_format.h"
#include "models/decks/deck_engine_card.h"
#include "models/decks/deck_ownership_snapshot.h"
#include "models/decks/deck_recommendation.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// What the deck screens and the card page read and write of decks. Blocking calls that throw database errors.
class DeckRepository {
public:
    virtual ~DeckRepository() = default;

    virtual std::vector<BattleFormat> battleFormats() = 0;
    // None for a format without a row; callers use BattleFormatRules::fallback.
    virtual std::optional<BattleFormat> battleFormat(const BattleFormatID& id) = 0;
    virtual std::optional<BattleDeck> battleDeck(const BattleDeckID& id) = 0;
    virtual void upsertBattleDeck(const BattleDeck& deck, bool enqueueSync) = 0;
    virtual BattleDeckID duplicateBattleDeck(const BattleDeckID& id) = 0;
    virtual void deleteBattleDeck(const BattleDeckID& id, bool enqueueSync) = 0;
    // Rewrites the stored deck with the flag, queued for sync; an unknown deck changes nothing.
    virtual void setFavorite(const BattleDeckID& id, bool isFavorite) = 0;
    virtual std::vector<BattleDeckSummary> battleDeckSummaries() = 0;
    virtual std::vector<BattleDeckSummary> decksContaining(const CardID& cardID) = 0;
    virtual DeckOwnershipSnapshot deckOwnershipSnapshot() = 0;
    virtual std::optional<GameplayIdentityID> gameplayIdentityID(const CardID& cardID) = 0;
    // The cards a recommendation may use: the format's playable cards of the pool, one per gameplay identity, plus
    // the extra cards whatever their pool or legality. Throws CancellationError once cancelled.
    virtual std::vector<DeckEngineCard> recommendationCandidates(const BattleFormat& format, DeckCandidatePool pool,
                                                                 const std::vector<CardID>& extraCardIDs,
                                                                 const CancellationToken& cancellation) = 0;
    // Each archetype's share of the format's cached tournament decklists, by archetype key: the competitive boosts
    // a recommendation run takes.
    virtual std::map<std::string, double> competitiveArchetypeBoosts(const BattleFormatID& formatID) = 0;
    virtual std::optional<Timestamp> competitiveLastSuccess(const BattleFormatID& formatID) = 0;
};

// The deck store over the application's database, with the rules that give each listed deck its status.
class StoreDeckRepository final : public DeckRepository {
public:
    StoreDeckRepository(std::shared_ptr<SQLiteDatabase> database, DeckStatusRule status);

    std::vector<BattleFormat> battleFormats() override;
    std::optional<BattleFormat> battleFormat(const BattleFormatID& id) override;
    std::optional<BattleDeck> battleDeck(const BattleDeckID& id) override;
    void upsertBattleDeck(const BattleDeck& deck, bool enqueueSync) override;
    BattleDeckID duplicateBattleDeck(const BattleDeckID& id) override;
    void deleteBattleDeck(const BattleDeckID& id, bool enqueueSync) override;
    void setFavorite(const BattleDeckID& id, bool isFavorite) override;
    std::vector<BattleDeckSummary> battleDeckSummaries() override;
    std::vector<BattleDeckSummary> decksContaining(const CardID& cardID) override;
    DeckOwnershipSnapshot deckOwnershipSnapshot() override;
    std::optional<GameplayIdentityID> gameplayIdentityID(const CardID& cardID) override;
    std::vector<DeckEngineCard> recommendationCandidates(const BattleFormat& format, DeckCandidatePool pool,
                                                         const std::vector<CardID>& extraCardIDs,
                                                         const CancellationToken& cancellation) override;
    std::map<std::string, double> competitiveArchetypeBoosts(const BattleFormatID& formatID) override;
    std::optional<Timestamp> competitiveLastSuccess(const BattleFormatID& formatID) override;

private:
    DeckStore store() const { return DeckStore(*m_database); }

    std::shared_ptr<SQLiteDatabase> m_database;
    DeckStatusRule m_status;
};

} // namespace tessavane
