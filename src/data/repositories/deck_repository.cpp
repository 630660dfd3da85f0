/*
 * Serves deck reads and writes by building a short-lived store over the shared database for each
 * call. Deck data goes through DeckStore and tournament figures through CompetitiveDeckStore, both
 * on the same database. The only other state is the status rule, which is passed along when decks
 * are listed. Apart from setFavorite, which combines a read and a write, every method is a single
 * store call.
 */
#include "data/repositories/deck_repository.h"

#include "data/database/sqlite_database.h"
#include "data/stores/decks/competitive_deck_store.h"

#include <utility>

namespace tessavane {

// The database pointer is dereferenced on every call without a check, so it must not be null.
StoreDeckRepository::StoreDeckRepository(std::shared_ptr<SQLiteDatabase> database, DeckStatusRule status)
    : m_database(std::move(database))
    , m_status(std::move(status))
{
}

std::vector<BattleFormat> StoreDeckRepository::battleFormats()
{
    return store().battleFormats();
}

std::optional<BattleFormat> StoreDeckRepository::battleFormat(const BattleFormatID& id)
{
    return store().battleFormat(id);
}

std::optional<BattleDeck> StoreDeckRepository::battleDeck(const BattleDeckID& id)
{
    return store().battleDeck(id);
}

void StoreDeckRepository::upsertBattleDeck(const BattleDeck& deck, bool enqueueSync)
{
    store().upsertBattleDeck(deck, enqueueSync);
}

BattleDeckID StoreDeckRepository::duplicateBattleDeck(const BattleDeckID& id)
{
    return store().duplicateBattleDeck(id);
}

void StoreDeckRepository::deleteBattleDeck(const BattleDeckID& id, bool enqueueSync)
{
    store().deleteBattleDeck(id, enqueueSync);
}

void StoreDeckRepository::setFavorite(const BattleDeckID& id, bool isFavorite)
{
    // Held until the method returns, so no other writer can change the deck between the read and
    // the write. The whole deck is written back, so without it an edit saved in between would be
    // overwritten with the older copy.
    const auto lock = m_database->exclusiveAccess();
    auto deck = store().battleDeck(id);
    // Returning here keeps an unknown id from creating a deck or queuing a sync change.
    if (!deck) {
        return;
    }
    deck->isFavorite = isFavorite;
    // The flag is always queued for sync here, whereas upsertBattleDeck and deleteBattleDeck leave
    // that choice to their caller.
    store().upsertBattleDeck(*deck, true);
}

std::vector<BattleDeckSummary> StoreDeckRepository::battleDeckSummaries()
{
    // The store is given the rule on each call because it keeps no state between calls;
    // decksContaining passes the same one, so a deck is judged alike in both lists.
    return store().battleDeckSummaries(m_status);
}

std::vector<BattleDeckSummary> StoreDeckRepository::decksContaining(const CardID& cardID)
{
    return store().decksContaining(cardID, m_status);
}

DeckOwnershipSnapshot StoreDeckRepository::deckOwnershipSnapshot()
{
    return store().deckOwnershipSnapshot();
}

std::optional<GameplayIdentityID> StoreDeckRepository::gameplayIdentityID(const CardID& cardID)
{
    return store().gameplayIdentityID(cardID);
}

std::vector<DeckEngineCard> StoreDeckRepository::recommendationCandidates(const BattleFormat& format,
                                                                          DeckCandidatePool pool,
                                                                          const std::vector<CardID>& extraCardIDs,
                                                                          const CancellationToken& cancellation)
{
    // The token is only handed on: cancellation takes effect inside the store's loading, not here.
    return store().loadDeckRecommendationCandidates(format, pool, extraCardIDs, cancellation);
}

std::map<std::string, double> StoreDeckRepository::competitiveArchetypeBoosts(const BattleFormatID& formatID)
{
    return CompetitiveDeckStore(*m_database).competitiveArchetypeBoosts(formatID);
}

std::optional<Timestamp> StoreDeckRepository::competitiveLastSuccess(const BattleFormatID& formatID)
{
    return CompetitiveDeckStore(*m_database).competitiveLastSuccess(formatID);
}

} // namespace tessavane
