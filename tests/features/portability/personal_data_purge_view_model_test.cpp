/*
 * Runs a purge view model through acknowledgement, execution, plan previews and cleanup retries,
 * and checks what reaches the fixture's purging service. Each test sets the outcome on the fixture
 * first (executeFailure, planFailure, retryResult), then drives the coroutine to its end with
 * QCoro::waitFor and compares the model's state with the fixture's counters. The tables whose rows
 * run a purge build a new fixture and model per row, because a model that has purged once refuses
 * to do it again.
 */
#include "features/portability/personal_data_purge_fixture.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

using Categories = PersonalDataPurgeCategories;
using Scope = PersonalDataPurgeScope;

class PersonalDataPurgeViewModelTest : public ::testing::Test {
protected:
    testing::PersonalDataPurgeFixture fixture;
    // Must stay below fixture: members are built in order and destroyed in reverse, so the
    // dependencies handed over here exist before the model and outlast it.
    PersonalDataPurgeViewModel model{fixture.dependencies()};
};

// Builds the result of a committed purge. The index keeps the entries apart: 2 gives
// Images/Collection/0.jpg and Images/Collection/1.jpg, while 0 skips the loop and leaves a result
// with nothing to retry.
PersonalDataPurgeResult resultWithFailures(std::size_t failures)
{
    PersonalDataPurgeResult result;
    result.databasePurgeSucceeded = true;
    result.catalogPreserved = true;
    for (std::size_t index = 0; index < failures; ++index) {
        result.fileCleanupFailures.push_back({PersonalDataPurgeFileCategory::collectionPhotos,
                                              "Images/Collection/" + std::to_string(index) + ".jpg",
                                              std::to_string(index) + ".jpg", "Operation not permitted"});
    }
    return result;
}

TEST_F(PersonalDataPurgeViewModelTest, PurgesOnlyWhenAcknowledgedIdleAndWithoutAResult)
{
    const Categories initial = model.categories();
    EXPECT_EQ(initial, (Categories{true, true, true, true, true, false, false, false}));
    EXPECT_EQ(model.scope(), Scope::thisDevice);
    EXPECT_FALSE(model.canPurge());

    // Not acknowledged: nothing runs, the scan queue is left alone.
    QCoro::waitFor(model.execute());
    EXPECT_EQ(fixture.purging->executes, 0);
    EXPECT_EQ(fixture.queuedScans(), 1u);
    EXPECT_EQ(fixture.copies(), 3);

    // No preview is needed.
    model.setAcknowledged(true);
    EXPECT_FALSE(model.preview());
    EXPECT_TRUE(model.canPurge());

    // The task is kept instead of awaited, so the first purge is still suspended while the next
    // lines look at the model. isWorking() is already true here because the coroutine runs up to
    // its first suspension before it returns.
    QCoro::Task<void> running = model.execute();
    EXPECT_TRUE(model.isWorking());
    EXPECT_FALSE(model.canPurge());
    // A second call during the first must finish without reaching the service, which is why
    // executes is still 1 further down.
    QCoro::waitFor(model.execute());
    QCoro::waitFor(std::move(running));
    EXPECT_EQ(fixture.purging->executes, 1);
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->databasePurgeSucceeded);
    EXPECT_EQ(fixture.copies(), 0);
    EXPECT_FALSE(model.isWorking());

    // One successful purge per model.
    EXPECT_TRUE(model.acknowledged());
    // The acknowledgement is still set, so it is the stored result that blocks another purge.
    EXPECT_FALSE(model.canPurge());
    QCoro::waitFor(model.execute());
    EXPECT_EQ(fixture.purging->executes, 1);
}

TEST_F(PersonalDataPurgeViewModelTest, OnlyASuccessfulPurgeReloadsTheScanQueueAndTheLocalSync)
{
    // A row without a message is the success case; succeeded is derived from that below, so a new
    // failing row must carry its message.
    const struct {
        const char* name;
        Scope scope;
        std::exception_ptr failure;
        std::optional<std::string> message;
    } cases[] = {
        {"success", Scope::thisDevice, nullptr, std::nullopt},
        // No cloud account: the service's own words, unchanged.
        {"cloud unavailable", Scope::cloudAndThisDevice, nullptr, L10n::text("personal_data.icloud_unavailable")},
        {"sync failure", Scope::thisDevice, std::make_exception_ptr(AppError::syncFailed("The server said no.")),
         "The server said no."},
        {"other failure", Scope::thisDevice, std::make_exception_ptr(std::runtime_error("disk I/O error")),
         L10n::text("personal_data.failure_body")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Hides the member of the same name, so each row starts with its own three copies, one
        // queued scan and no earlier result.
        testing::PersonalDataPurgeFixture fixture;
        PersonalDataPurgeViewModel model(fixture.dependencies());
        fixture.purging->executeFailure = testCase.failure;
        // The stored scan stays in the database, so a reload brings it back.
        model.setCategory(&Categories::scanHistory, false);
        model.setScope(testCase.scope);
        model.setAcknowledged(true);
        // Created after the setters, so only signals sent during execute() are counted.
        QSignalSpy errors(&model, &PersonalDataPurgeViewModel::errorMessageChanged);

        QCoro::waitFor(model.execute());

        const bool succeeded = !testCase.message;
        EXPECT_FALSE(model.isWorking());
        EXPECT_EQ(model.result().has_value(), succeeded);
        EXPECT_EQ(model.errorMessage(), testCase.message);
        EXPECT_EQ(errors.count(), succeeded ? 0 : 1);
        EXPECT_EQ(fixture.copies(), succeeded ? 0 : 3);
        // Stopped before the purge either way; reloaded after a success only.
        EXPECT_EQ(fixture.queuedScans(), succeeded ? 1u : 0u);
        EXPECT_EQ(fixture.localSync->refreshes, succeeded ? 1 : 0);
        // A failed purge may be confirmed again.
        EXPECT_EQ(model.canPurge(), !succeeded);
    }
}

TEST_F(PersonalDataPurgeViewModelTest, RequestsCarryTheFixedCategoriesAndOnlyLoadBringsACloudScopeBack)
{
    // False is passed for positions 1, 2, 4 and 5, yet the request below carries true there.
    // Positions 3, 6, 7 and 8 keep what was passed: false, true, false, true.
    model.setCategories({false, false, false, false, false, true, false, true});
    const PersonalDataPurgeRequest expected{{true, true, false, true, true, true, false, true}, Scope::thisDevice};
    EXPECT_EQ(model.purgeRequest(), expected);
    QCoro::waitFor(model.refreshPreview());
    ASSERT_EQ(fixture.purging->requests().size(), 1u);
    EXPECT_EQ(fixture.purging->requests().back(), expected);
    ASSERT_TRUE(model.preview());
    EXPECT_EQ(model.preview()->counts.ownedCards, 3);

    const struct {
        bool cloudSyncEnabled;
        bool load;
        Scope expected;
    } cases[] = {
        {true, true, Scope::thisDevice},
        {true, false, Scope::cloudAndThisDevice},
        {false, true, Scope::cloudAndThisDevice},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(::testing::Message() << testCase.cloudSyncEnabled << testCase.load);
        fixture.purging->cloudSyncEnabled = testCase.cloudSyncEnabled;
        // The rows share one model, and the first row leaves it on thisDevice, so the cloud scope
        // has to be chosen again each time. Only load() with cloud sync enabled resets it;
        // refreshPreview() leaves the scope alone, and so does load() with sync off.
        model.setScope(Scope::cloudAndThisDevice);
        QCoro::waitFor(testCase.load ? model.load() : model.refreshPreview());
        EXPECT_EQ(model.scope(), testCase.expected);
    }
}

TEST_F(PersonalDataPurgeViewModelTest, AFailedPlanReadLeavesNoPreviewAndStillAllowsThePurge)
{
    // Loads a preview first, so that the empty preview checked later is one the failed read
    // removed and not one that never existed.
    QCoro::waitFor(model.load());
    ASSERT_TRUE(model.preview());
    fixture.purging->planFailure = std::make_exception_ptr(std::runtime_error("database is locked"));
    QCoro::waitFor(model.refreshPreview());
    EXPECT_FALSE(model.preview());
    EXPECT_FALSE(model.errorMessage());
    model.setAcknowledged(true);
    EXPECT_TRUE(model.canPurge());
}

TEST_F(PersonalDataPurgeViewModelTest, SelectAllNotifiesAndRefreshesEvenWhenEverythingIsOn)
{
    QSignalSpy changes(&model, &PersonalDataPurgeViewModel::categoriesChanged);
    for (int round = 1; round <= 2; ++round) {
        model.selectAllPersonalData();
        EXPECT_EQ(model.categories(), (Categories{true, true, true, true, true, true, true, true}));
        EXPECT_EQ(changes.count(), round);
        // selectAllPersonalData() returns before its plan read is done, so the event loop has to
        // turn. Comparing plans with round keeps the preview left from round 1 from satisfying
        // round 2.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.purging->plans == round && model.preview(); }));
    }
    // Setting one flag in place notifies even with the value it held; the whole value does not.
    model.setCategory(&Categories::wishlist, true);
    EXPECT_EQ(changes.count(), 3);
    model.setCategories(model.categories());
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(PersonalDataPurgeViewModelTest, RetryReplacesTheResultOrKeepsItWithTheRetryMessage)
{
    const struct {
        const char* name;
        std::size_t failures;
        bool retryFails;
        int retries;
        std::size_t failuresAfter;
        std::optional<std::string> message;
    } cases[] = {
        {"nothing to retry", 0, false, 0, 0, std::nullopt},
        {"retry removed them", 2, false, 1, 0, std::nullopt},
        {"retry failed", 2, true, 1, 2, L10n::text("personal_data.retry_cleanup_failed")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testing::PersonalDataPurgeFixture fixture;
        PersonalDataPurgeViewModel model(fixture.dependencies());
        fixture.purging->executeResult = resultWithFailures(testCase.failures);
        // Set for the failing row too, so the two failures still listed there show that the old
        // result was kept.
        fixture.purging->retryResult = resultWithFailures(0);
        if (testCase.retryFails) {
            fixture.purging->retryFailure = std::make_exception_ptr(std::runtime_error("still held"));
        }
        model.setAcknowledged(true);
        QCoro::waitFor(model.execute());

        // Keeps the retry in flight so that isRetryingCleanup() can be seen as true. It has to be
        // released before the wait below, or a started retry could not finish. With no failures no
        // retry starts and the flag stays false.
        fixture.purging->holdRetries();
        QCoro::Task<void> retrying = model.retryCleanup();
        EXPECT_EQ(model.isRetryingCleanup(), testCase.retries > 0);
        fixture.purging->releaseRetries();
        QCoro::waitFor(std::move(retrying));
        EXPECT_EQ(fixture.purging->retries, testCase.retries);
        ASSERT_TRUE(model.result());
        EXPECT_EQ(model.result()->fileCleanupFailures.size(), testCase.failuresAfter);
        EXPECT_EQ(model.errorMessage(), testCase.message);
        EXPECT_FALSE(model.isWorking());
        EXPECT_FALSE(model.isRetryingCleanup());
    }
}

} // namespace
} // namespace tessavane
