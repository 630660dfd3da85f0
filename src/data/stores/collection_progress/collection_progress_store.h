#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/pokemon_coverage_repository.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/collection/checklist_row.h"
#include "models/collection/missing_card_filter.h"
#include "models/collection/missing_card_record.h"
#include "models/collection_progress/set_completion_summary.h"
#include "models/collection_progress/set_goal.h"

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
    // One goal per set: a set that has one keeps its id and creation time, taking the new mode and priority. With
    // enqueueSync the change is queued under the id passed in.
    void upsertSetGoal(const SetGoal& goal, bool enqueueSync);
    // An untracked set changes nothing and queues nothing. With enqueueSync the deletion is queued and the goal's
    // open sync conflicts are closed.
    void deleteSetGoal(const SetID& setID, bool enqueueSync);
    // The goal's sync fields: set id, set name, mode and priority, all as text.
    static SyncFieldMap setGoalFields(const SetGoal& goal);
    // Removes the goal by its id; nothing is queued (a deletion received from elsewhere).
    void deleteSetGoal(const SetGoalID& id);
    // The custom master-set profile's rules replaced by the keys (each once, in order), in one transaction (joining
    // an open one); nothing is queued.
    void replaceCustomMasterRules(const std::vector<std::string>& variantKeys);

    // ---- Set completion (collection_progress_store_completion.cpp) ----
    // None for an unknown set or one whose series row is missing. Reads every count under one hold of the
    // connection, so the summary reflects one moment.
    std::optional<SetCompletionSummary> setCompletionSummary(const SetID& setID);
    // The summaries of the given sets, as setCompletionSummary makes each, in the order given, from one statement;
    // unknown sets are left out.
    std::vector<SetCompletionSummary> setCompletionSummaries(const std::vector<SetID>& setIDs);
    // The owned and total master variants under the set's profile (else the default one); both none without one.
    std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> masterCompletion(const SetID& setID);

    // ---- Missing cards and checklists (collection_progress_store_checklists.cpp) ----
    // The set's cards that pass the filter, in the filter's SQL order.
    std::vector<MissingCardRecord> missingCardRecords(const SetID& setID, const MissingCardFilter& filter);
    // One row per card (core, full) or per included master variant of a card (master), by collector number.
    std::vector<ChecklistRow> checklistRows(const SetID& setID, CompletionMode mode);

    // ---- Pokédex coverage (collection_progress_store_pokemon.cpp) ----
    std::vector<PokemonCollectionSummary> pokemonCoverage() override;

    // ---- Acquisitions (collection_progress_store_activity.cpp) ----
    // Positive quantity changes of acquisition events recorded at or after `from`.
    std::int64_t quantityAdded(Timestamp from);

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane
