#pragma once

#include "foundation/ids/typed_id.h"
#include "models/collection/checklist_row.h"
#include "models/collection/collection_activity_source.h"
#include "models/collection/collection_item.h"
#include "models/collection/home_activity_totals.h"
#include "models/collection/missing_card_filter.h"
#include "models/collection/missing_card_record.h"
#include "models/collection_progress/set_completion_summary.h"
#include "models/collection_progress/set_goal.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// The analytics, home, wishlist and import/export side of the collection.
class CollectionAnalyticsRepository {
public:
    virtual ~CollectionAnalyticsRepository() = default;

    // Import writes: the change is signalled whatever the database answers (a capture already committed included).
    virtual void insertItem(const CollectionItem& item, CollectionActivitySource source) = 0;
    virtual void incrementQuantity(const CollectionItemID& id, std::int64_t by, CollectionActivitySource source) = 0;

    // None for an unknown set.
    virtual std::optional<SetCompletionSummary> setCompletion(const SetID& setID) = 0;
    // Copies added since the start of the current week and month of the user's calendar; both sums or a failure.
    virtual HomeActivityTotals homeActivityTotals() = 0;
    // Highest priority first, then by set name.
    virtual std::vector<SetGoal> setGoals() = 0;
    // One goal per set; enqueueSync queues the change for personal sync.
    virtual void upsertSetGoal(const SetGoal& goal, bool enqueueSync) = 0;
    virtual void deleteSetGoal(const SetID& setID, bool enqueueSync) = 0;
    // The set's cards that pass the filter, in the filter's SQL order.
    virtual std::vector<MissingCardRecord> missingCardRecords(const SetID& setID, const MissingCardFilter& filter) = 0;
    // The set's checklist for the completion target, by collector number.
    virtual std::vector<ChecklistRow> checklistRows(const SetID& setID, CompletionMode mode) = 0;
};

} // namespace tessavane
