#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/ids/typed_id.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/decks/battle_deck.h"
#include "models/decks/battle_format.h"
#include "models/decks/deck_engine_card.h"
#include "models/decks/deck_ownership_snapshot.h"
#include "models/decks/deck_recommendation.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

class SQLiteInList;

// The status of a deck under a format and the owned copies; the rules engine above this layer supplies it.
using DeckStatusRule =
    std::function<BattleDeckStatus(const BattleDeck&, const BattleFormat&, const DeckOwnershipSnapshot&)>;

// Decks and their card lines, play formats and the deck sync records, over the one connection. A deck is always
// written whole, and every write that syncs queues its record in the same transaction as the write.
class DeckStore {
public:
    explicit DeckStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Formats (deck_store_formats.cpp) ----
    // Standard first, expanded second, the others after them.
    std::vector<BattleFormat> battleFormats();
    std::optional<BattleFormat> battleFormat(const BattleFormatID& id);

    // ---- Persistence (deck_store_persistence.cpp) ----
    // Writes the deck row and replaces its lines in one transaction (a savepoint inside an open one). A line
    // without identity takes its card's stored one, else one computed from the card's name and supertype.
    // Quantities below 1 are stored as 1, lines of one print and identity merge into the first of them, and lines
    // are numbered in list order. An existing deck keeps its first
    // creation time. With enqueueSync the deck's record is queued before the transaction ends.
    void upsertBattleDeck(const BattleDeck& deck, bool enqueueSync);
    std::optional<BattleDeck> battleDeck(const BattleDeckID& id);
    // The lines of the decks, by deck id, then display order, then line id, with their catalog facts.
    std::vector<BattleDeckCard> battleDeckCardsForDeckIDs(const std::vector<BattleDeckID>& ids);
    // A manual, non-favourite copy named "<name> Copy" under new ids, queued for sync. Throws AppError::database
    // "missing-deck" for a deck that does not exist.
    BattleDeckID duplicateBattleDeck(const BattleDeckID& id);
    // The deck, its deletion entry and the closing of its open conflicts, in one transaction.
    void deleteBattleDeck(const BattleDeckID& id, bool enqueueSync);
    std::optional<GameplayIdentityID> gameplayIdentityID(const CardID& cardID);
    // A full row written by the catalog keeps its family, name key and signature.
    void rememberGameplayIdentity(const CardID& cardID, const GameplayIdentityID& identity);

    // ---- Card deletion (deck_store_card_deletion.cpp) ----
    // Run inside the transaction that deletes the cards, before they go: each line of a doomed card moves to the
    // lowest-id remaining print of its identity, or, with none left, keeps identity and quantity without a card.
    // A line that lands on a slot its deck already holds merges its quantity into that line. Touched decks are
    // queued for sync.
    void releaseCardsForDeletion(const std::vector<CardID>& doomed);
    // The same re-pointing onto a given card, for a provisional card replaced by its official one.
    void moveDeckLines(const CardID& source, const CardID& target);

    // ---- Summaries and ownership (deck_store_summaries.cpp) ----
    // Favourites first, then the most recently updated; a format without a row is judged by its built-in rules.
    std::vector<BattleDeckSummary> battleDeckSummaries(const DeckStatusRule& status);
    // The decks holding the card or another print it counts with as an owned copy (its stored identity, and the
    // Prism Star, Star or δ marks of its name), in the order of the summaries.
    std::vector<BattleDeckSummary> decksContaining(const CardID& cardID, const DeckStatusRule& status);
    // Owned copies per card and, through the cards' stored identities, per identity.
    DeckOwnershipSnapshot deckOwnershipSnapshot();

    // ---- Recommendation candidates (deck_store_candidates.cpp) ----
    // The format's playable cards of the pool (owned or in a saved deck, or the whole catalog), one per gameplay
    // identity with the owned copies of all its prints, plus the extra cards whatever their pool or legality. Read
    // 500 rows at a time; the token is checked between pages.
    std::vector<DeckEngineCard> loadDeckRecommendationCandidates(const BattleFormat& format, DeckCandidatePool pool,
                                                                 const std::vector<CardID>& extraCardIDs,
                                                                 const CancellationToken& cancellation = {});
    // The cards' energy types, from their type rows.
    std::unordered_map<CardID, std::vector<PokemonTypeClassification>>
    deckEngineCardTypes(const std::vector<CardID>& cardIDs);

    // ---- Sync records (deck_store_sync_records.cpp) ----
    // Every stored deck's record, for the collection transfer.
    std::vector<PersonalSyncRecord> exportBattleDeckRecords();
    // The stored deck's record; none when the deck does not exist.
    std::optional<PersonalSyncRecord> battleDeckRecord(const BattleDeckID& id);
    // Writes a received deck (never queueing it) or its deletion, with its metadata marked synced, in one
    // transaction (joining an open one). Lines are matched to local catalog cards by their portable identity.
    void applyRemoteBattleDeck(const PersonalSyncRecord& record);

private:
    void writeDeckRow(const BattleDeck& deck, const std::string& now);
    // The lines with their identities resolved and quantities of at least 1, one per slot.
    std::vector<BattleDeckCard> mergedLines(const std::vector<BattleDeckCard>& lines);
    // A line of mergedLines.
    void insertLine(const BattleDeck& deck, const BattleDeckCard& line, std::int64_t position);
    std::optional<GameplayIdentityID> resolvedIdentity(const BattleDeckCard& line);
    std::optional<std::string> cardText(const CardID& cardID, const char* sql);
    void repointLines(const CardID& source, const std::optional<CardID>& target, std::vector<BattleDeckID>& touched);
    void enqueueTouchedDecks(std::vector<BattleDeckID> touched);
    PersonalSyncRecord battleDeckSyncRecord(const BattleDeck& deck);
    void enqueueBattleDeck(const BattleDeckID& id);
    void enqueueBattleDeckDeletion(const BattleDeckID& id);
    BattleDeck remoteDeck(const PersonalSyncRecord& record);
    std::vector<BattleDeckCard> remoteLines(const PersonalSyncRecord& record);

    std::vector<BattleDeckSummary> summaries(const std::optional<std::vector<BattleDeckID>>& only,
                                             const DeckStatusRule& status);
    // The owned copies of the lines' cards and of all prints of their identities: everything a deck's counts and
    // status read of the full snapshot, without reading every owned card.
    DeckOwnershipSnapshot ownershipOfLines(const std::vector<BattleDeckCard>& lines);
    // The distinct non-blank regulation marks of each listed set's cards.
    std::unordered_map<std::string, std::vector<std::string>> regulationMarksOfSets(const SQLiteInList& sets);
    // Each card's type names in their stored order.
    std::unordered_map<CardID, std::vector<std::string>> typeNamesByCardID(const std::vector<CardID>& cardIDs);

    SQLiteDatabase& m_db;
};

} // namespace tessavane
