/*
 * Answers set progress, goal and checklist questions through CollectionProgressStore and writes
 * copies through CollectionStore, each store being built for the call. The two writes to copies
 * then use the shared follow-up, first to schedule artwork and then to post the change. Goal
 * writes change no owned copy and therefore skip the follow-up. An exception from a store passes
 * straight to the caller, before any follow-up has run.
 */
#include "data/repositories/sqlite_collection_analytics_repository.h"

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "foundation/time/calendar_period.h"
#include "models/collection/home_activity_period.h"

namespace tessavane {

SQLiteCollectionAnalyticsRepository::SQLiteCollectionAnalyticsRepository(
    std::shared_ptr<SQLiteDatabase> database, std::shared_ptr<CollectionWriteFollowUp> followUp)
    : m_database(std::move(database))
    , m_followUp(std::move(followUp))
{
}

void SQLiteCollectionAnalyticsRepository::insertItem(const CollectionItem& item, CollectionActivitySource source)
{
    // An import row whose capture was already committed still counts as a change the screens should reload for.
    static_cast<void>(CollectionStore(*m_database).insertCollectionItem(item, source, {}));
    // The item carries its card ID, so artwork can be scheduled directly. An increment knows only
    // the copy's ID and the amount, and uses scheduleOwnedCatalogArtwork() for that reason.
    m_followUp->scheduleCatalogArtwork(item.cardID);
    m_followUp->postCollectionDidChange();
}

void SQLiteCollectionAnalyticsRepository::incrementQuantity(const CollectionItemID& id, std::int64_t by,
                                                            CollectionActivitySource source)
{
    // Without a capture the increment is always written.
    static_cast<void>(CollectionStore(*m_database).incrementCollectionQuantity(id, by, source, true, std::nullopt));
    m_followUp->scheduleOwnedCatalogArtwork(id, by);
    m_followUp->postCollectionDidChange();
}

std::optional<SetCompletionSummary> SQLiteCollectionAnalyticsRepository::setCompletion(const SetID& setID)
{
    return CollectionProgressStore(*m_database).setCompletionSummary(setID);
}

HomeActivityTotals SQLiteCollectionAnalyticsRepository::homeActivityTotals()
{
    // Time and calendar are read once, before waiting for the connection, so both period starts
    // come from the same instant even if the wait runs past midnight.
    const Timestamp now = std::chrono::system_clock::now();
    const CalendarSettings calendar = CalendarSettings::current();
    // Both sums under one hold of the connection, so they see the same log.
    const auto hold = m_database->exclusiveAccess();
    CollectionProgressStore store(*m_database);
    // The order is week, then month, because the result is filled by position. Neither total
    // bounds the other: on Wednesday the 2nd, with weeks starting on Monday, the week began on the
    // last day of the previous month, so cards added that Monday count for the week but not for
    // the month.
    return {store.quantityAdded(HomeActivityPeriod::weekStart(now, calendar)),
            store.quantityAdded(HomeActivityPeriod::monthStart(now, calendar))};
}

std::vector<SetGoal> SQLiteCollectionAnalyticsRepository::setGoals()
{
    return CollectionProgressStore(*m_database).setGoals();
}

// Whether the goal is also queued for sync is the caller's choice and is passed through unchanged,
// as it is for deletion.
void SQLiteCollectionAnalyticsRepository::upsertSetGoal(const SetGoal& goal, bool enqueueSync)
{
    CollectionProgressStore(*m_database).upsertSetGoal(goal, enqueueSync);
}

void SQLiteCollectionAnalyticsRepository::deleteSetGoal(const SetID& setID, bool enqueueSync)
{
    CollectionProgressStore(*m_database).deleteSetGoal(setID, enqueueSync);
}

std::vector<MissingCardRecord> SQLiteCollectionAnalyticsRepository::missingCardRecords(const SetID& setID,
                                                                                       const MissingCardFilter& filter)
{
    return CollectionProgressStore(*m_database).missingCardRecords(setID, filter);
}

std::vector<ChecklistRow> SQLiteCollectionAnalyticsRepository::checklistRows(const SetID& setID, CompletionMode mode)
{
    return CollectionProgressStore(*m_database).checklistRows(setID, mode);
}

} // namespace tessavane
