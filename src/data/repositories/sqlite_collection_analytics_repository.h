#pragma once

#include "data/repositories/collection_analytics_repository.h"
#include "data/repositories/collection_write_follow_up.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// Set completion, goals, checklists and the home page's activity over the collection, and the import's writes to
// owned copies, which post collectionDidChange and fetch the artwork of newly owned cards.
class SQLiteCollectionAnalyticsRepository final : public CollectionAnalyticsRepository {
public:
    SQLiteCollectionAnalyticsRepository(std::shared_ptr<SQLiteDatabase> database,
                                        std::shared_ptr<CollectionWriteFollowUp> followUp);

    void insertItem(const CollectionItem& item, CollectionActivitySource source) override;
    void incrementQuantity(const CollectionItemID& id, std::int64_t by, CollectionActivitySource source) override;
    std::optional<SetCompletionSummary> setCompletion(const SetID& setID) override;
    HomeActivityTotals homeActivityTotals() override;
    std::vector<SetGoal> setGoals() override;
    void upsertSetGoal(const SetGoal& goal, bool enqueueSync) override;
    void deleteSetGoal(const SetID& setID, bool enqueueSync) override;
    std::vector<MissingCardRecord> missingCardRecords(const SetID& setID, const MissingCardFilter& filter) override;
    std::vector<ChecklistRow> checklistRows(const SetID& setID, CompletionMode mode) override;

private:
    std::shared_ptr<SQLiteDatabase> m_database;
    std::shared_ptr<CollectionWriteFollowUp> m_followUp;
};

} // namespace tessavane
