#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/pokemon_coverage_repository.h"
#include "domain/models/tracked_sets/set_completion_summary.h"
#include "domain/models/tracked_sets/set_goal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// How far the collection has come: tracked-set goals, set completion, the Pokédex coverage and the copies added
// since a moment.
class CollectionProgressStore final : public PokemonCoverageRepository {
public:
    explicit CollectionProgressStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Tracked sets (collection_progress_store_goals.cpp) ----
    // Highest priority first, then by the set's stored name (byte order); goals whose set is gone are left out.
    std::vector<SetGoal> setGoals();

    // ---- Set completion (collection_progress_store_completion.cpp) ----
    // None for an unknown set or one whose series row is missing. Reads every count under one hold of the
    // connection, so the summary reflects one moment.
    std::optional<SetCompletionSummary> setCompletionSummary(const SetID& setID);
    // The owned and total master variants under the set's profile (else the default one); both none without one.
    std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> masterCompletion(const SetID& setID);

    // ---- Pokédex coverage (collection_progress_store_pokemon.cpp) ----
    std::vector<PokemonCollectionSummary> pokemonCoverage() override;

    // ---- Acquisitions (collection_progress_store_activity.cpp) ----
    // Positive quantity changes of acquisition events recorded at or after `from`.
    std::int64_t quantityAdded(Timestamp from);

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane
