#pragma once

#include "data/providers/competitive/competitive_deck_provider.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/ids/typed_id.h"

#include <memory>
#include <mutex>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// Refreshes the cache of recent tournament results of a format: the recent tournaments, the leading decklists of
// the first five with their cards found in the catalog, and the archetypes seen. Everything is fetched and resolved
// before the cache is touched, then written in one transaction, so a failed refresh leaves the previous cache and
// its success time. One refresh at a time.
class CompetitiveMetaService {
public:
    static constexpr char game[] = "PTCG";
    static constexpr std::int64_t tournamentLimit = 8;
    static constexpr std::size_t expandedTournaments = 5;
    static constexpr std::size_t keptStandings = 16;

    CompetitiveMetaService(std::shared_ptr<SQLiteDatabase> database, std::shared_ptr<CompetitiveDeckProvider> provider);

    // Throws the provider's AppError or the database's error; the cache stays as it was then.
    void refresh(const BattleFormatID& formatID, const CancellationToken& cancellation = {});

private:
    // The lines found in the catalog, with their cards and identities, in order; the others are left out.
    std::vector<CompetitiveDecklistCardRecord> resolve(const std::vector<CompetitiveDecklistCardRecord>& cards);

    std::shared_ptr<SQLiteDatabase> m_database;
    std::shared_ptr<CompetitiveDeckProvider> m_provider;
    std::mutex m_refreshing;
};

} // namespace tessavane
