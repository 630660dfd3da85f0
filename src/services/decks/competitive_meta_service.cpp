/*
 * Fetches a format's tournaments and standings from the provider, matches their decklist lines to
 * the catalog, then replaces the stored cache. Refresh drives the run and hands each kept decklist
 * to resolve, which reads through stores opened on the same database that takes the final write.
 */
#include "services/decks/competitive_meta_service.h"

#include "data/database/sqlite_database.h"
#include "data/providers/competitive/limitless_competitive_deck_provider.h"
#include "data/stores/decks/competitive_deck_store.h"
#include "data/stores/decks/deck_store.h"
#include "foundation/text/text_folding.h"

#include <algorithm>
#include <utility>

namespace tessavane {

CompetitiveMetaService::CompetitiveMetaService(std::shared_ptr<SQLiteDatabase> database,
                                               std::shared_ptr<CompetitiveDeckProvider> provider)
    : m_database(std::move(database))
    , m_provider(std::move(provider))
{
}

void CompetitiveMetaService::refresh(const BattleFormatID& formatID, const CancellationToken& cancellation)
{
    // Held until the cache is written: a second caller waits, then runs a full refresh of its own.
    const std::lock_guard lock(m_refreshing);
    const auto tournaments =
        m_provider->tournaments(game, Text::uppercased(formatID.rawValue()), tournamentLimit, cancellation);
    std::vector<CompetitiveTournamentStandings> fetched;
    const auto expanded = std::min(expandedTournaments, tournaments.size());
    for (std::size_t index = 0; index < expanded; ++index) {
        auto standings = m_provider->standings(tournaments[index].id, cancellation);
        // The min lets resize only shorten: 40 standings become 16, while 9 stay 9 instead of
        // being padded with empty ones.
        standings.resize(std::min(keptStandings, standings.size()));
        for (auto& standing : standings) {
            cancellation.throwIfCancelled();
            standing.cards = resolve(standing.cards);
        }
        fetched.push_back({tournaments[index].id, std::move(standings)});
    }
    // The store call gets no token, so a cancel arriving after this check no longer stops the
    // write.
    cancellation.throwIfCancelled();
    CompetitiveDeckStore(*m_database)
        .replaceCompetitiveCache(formatID, LimitlessCompetitiveDeckProvider::providerName, tournaments, fetched);
}

std::vector<CompetitiveDecklistCardRecord>
CompetitiveMetaService::resolve(const std::vector<CompetitiveDecklistCardRecord>& cards)
{
    CompetitiveDeckStore cache(*m_database);
    DeckStore decks(*m_database);
    std::vector<CompetitiveDecklistCardRecord> resolved;
    for (const auto& card : cards) {
        const auto matches = cache.decklistCardMatches(card);
        if (matches.empty()) {
            continue;
        }
        auto found = card;
        // The first match wins, and the identity is read from that same card so the two agree.
        found.cardID = matches.front();
        found.identityID = decks.gameplayIdentityID(matches.front());
        resolved.push_back(std::move(found));
    }
    return resolved;
}

} // namespace tessavane
