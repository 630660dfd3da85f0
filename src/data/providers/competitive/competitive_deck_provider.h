/*
 * The interface for reading tournament results in two steps: one call lists tournaments for a game
 * and format, and the id in a returned record is what the second call takes to read that
 * tournament's standings.
 */
#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/decks/competitive_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessavane {

// Where recent tournament results come from. Blocking calls that throw AppError.
class CompetitiveDeckProvider {
public:
    virtual ~CompetitiveDeckProvider() = default;

    // Default arguments follow the static type at the call, so an override repeats the same
    // default to act alike through either type.
    virtual std::vector<CompetitiveTournamentRecord> tournaments(const std::string& game, const std::string& format,
                                                                 std::int64_t limit,
                                                                 const CancellationToken& cancellation = {}) = 0;
    virtual std::vector<CompetitiveStandingRecord> standings(const std::string& tournamentID,
                                                             const CancellationToken& cancellation = {}) = 0;
};

} // namespace tessavane
