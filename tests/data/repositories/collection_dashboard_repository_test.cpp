/*
 * Checks that the dashboard's reads give the same answers as the sources they are built from. One
 * card repository and one audit store share the fixture's database, and the object under test
 * receives the repository's parts together with that store. Most expectations ask the dashboard
 * and the source the same question and compare the answers; set goals and set completion are
 * checked against fixed values instead.
 */
#include "data/database/sqlite_database.h"
#include "data/repositories/collection_dashboard_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/audit/audit_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace tessavane::testing {
namespace {

namespace Keys = CatalogFixtureKeys;

TEST(FacadeCollectionDashboardRepositoryTest, ReadsComeFromTheFacadeAndTheAuditStore)
{
    CatalogFixture catalog;
    // The fixture owns the database, so this pointer has a deleter that does nothing; a normal one
    // would destroy an object the fixture still holds.
    const std::shared_ptr<SQLiteDatabase> database(&catalog.database(), [](SQLiteDatabase*) {});
    NotificationCenter notifications;
    const auto facade = std::make_shared<SQLiteCardRepository>(database, notifications);
    const auto audits = std::make_shared<AuditStore>(*database);
    FacadeCollectionDashboardRepository reads({facade->collection(), facade->catalog(), facade->settings(),
                                               facade->collectionAnalytics(), facade->pricing(), audits});
    // The goal is written straight to the table after the repositories exist. The single expected
    // goal below depends on this row, and its set name shows that the goal's set id was resolved
    // to a name.
    database->execute(std::string("INSERT INTO set_goals (id, set_id, completion_mode, priority, created_at) VALUES "
                                  "('goal-base', '") +
                      Keys::baseSet + "', 'full', 3, '2024-01-01T00:00:00.000Z');");

    EXPECT_EQ(reads.snapshot(), facade->collection()->snapshot());
    EXPECT_EQ(reads.recentlyAdded(1), facade->collection()->recentlyAdded(1));
    EXPECT_EQ(reads.unresolvedIssueCount(), audits->unresolvedIssueCount());
    EXPECT_EQ(reads.databaseInformation().catalogCardCount, facade->settings()->databaseInformation().catalogCardCount);
    ASSERT_EQ(reads.setGoals().size(), 1U);
    EXPECT_EQ(reads.setGoals()[0].setName, "Base Set");
    EXPECT_EQ(reads.set(SetID(Keys::baseSet)), facade->catalog()->set(SetID(Keys::baseSet)));
    const auto completion = reads.setCompletion(SetID(Keys::baseSet));
    ASSERT_TRUE(completion);
    EXPECT_EQ(completion->fullOwned, 2);
    EXPECT_EQ(reads.homeActivityTotals(), facade->collectionAnalytics()->homeActivityTotals());
    EXPECT_EQ(reads.collectionPricingLedger(), facade->pricing()->collectionPricingLedger());
}

} // namespace
} // namespace tessavane::testing
