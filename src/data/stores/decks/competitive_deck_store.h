#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/decks/competitive_records.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The standings fetched for one tournament of a refresh, their cards already found in the catalog.
struct CompetitiveTournamentStandings {
    std::string tournamentID;
    std::vector<CompetitiveStandingRecord> standings;
};

// The device-local cache of recent tournament results per format: tournaments, leading decklists with their cards,
// archetypes and the time of the last successful refresh. Rows carry the provider's name, and their ids join it to
// the provider's own ids with ".".
class CompetitiveDeckStore {
public:
    explicit CompetitiveDeckStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // A whole refresh in one transaction: the format's tournaments replaced (their decklists go with them), the
    // decklists and archetypes written and the success recorded. A failure leaves the previous cache whole.
    void replaceCompetitiveCache(const BattleFormatID& formatID, std::string_view provider,
                                 const std::vector<CompetitiveTournamentRecord>& tournaments,
                                 const std::vector<CompetitiveTournamentStandings>& standings);

    void replaceCompetitiveTournaments(const BattleFormatID& formatID, std::string_view provider,
                                       const std::vector<CompetitiveTournamentRecord>& tournaments);
    // Replaces the decklist of the same tournament, placing and player, with its cards.
    void insertCompetitiveDecklist(std::string_view tournamentID, std::string_view provider,
                                   const CompetitiveStandingRecord& standing);
    // A known archetype keeps its row; only its identity and time change.
    void upsertCompetitiveArchetype(const BattleFormatID& formatID, std::string_view provider, std::string_view name,
                                    const std::optional<std::string>& identityID);
    void recordCompetitiveRefresh(const BattleFormatID& formatID, std::string_view provider,
                                  std::int64_t tournamentCount, std::int64_t decklistCount);

    std::optional<Timestamp> competitiveLastSuccess(const BattleFormatID& formatID);
    // Each archetype's share of the format's cached decklists, keyed by archetype id, else name, else "".
    std::map<std::string, double> competitiveArchetypeBoosts(const BattleFormatID& formatID);

    // The catalog cards a decklist line names: by the set's code (online, abbreviation or code) and number,
    // narrowed by name when several match; failing that, a set named by the code. Best first.
    std::vector<CardID> decklistCardMatches(const CompetitiveDecklistCardRecord& card);

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane
