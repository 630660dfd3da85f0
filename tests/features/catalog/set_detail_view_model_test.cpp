/*
 * Checks the set page's view model against a small SQLite catalog, with no widgets involved. Most
 * tests build a model from the fixture's repositories, run its coroutines to their end with
 * QCoro::waitFor, and then read the model, the database or the banner center. The model and the
 * tests' own SQL work on one database, so a row changed by SQL is what a later load would see. Set
 * editing is null unless a test passes one, and one test gives the model no services at all.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/support/catalog_fixture.h"
#include "features/catalog/set_detail_view_model.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "foundation/notifications/notification_center.h"
#include "support/manual_timer_source.h"

#include <QCoroTask>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Set editing whose every action fails.
class FailingSetEditing final : public CatalogSetEditing {
public:
    // Says yes, so that a failure comes from the calls below and not from a service that reports
    // itself absent.
    bool isAvailable() const override { return true; }
    void refreshInstalledSet(const SetID& setID) override
    {
        // The resync test relies on this throw being turned into a banner; if it escaped the
        // coroutine, waitFor would pass it on to the test.
        throw AppError::syncFailed("no source for " + setID.rawValue());
    }
    void removeLocalLogo(const SetID& setID) override { throw AppError::notFound(setID.rawValue()); }
    std::string importLogo(const SetID& setID, const std::vector<std::uint8_t>&, const std::string&) override
    {
        throw AppError::notFound(setID.rawValue());
    }
};

// The small catalog behind the real repository, with a banner center driven by hand.
class SetDetailFixture {
public:
    // The database belongs to catalog, so the shared pointer gets a deleter that does nothing; the
    // default one would delete an object it does not own. Whatever keeps a copy of this pointer
    // must be gone before the fixture is.
    SetDetailFixture()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , repository(std::make_shared<SQLiteCardRepository>(database, notifications))
    {
    }
    // The body of a destructor runs before the members are destroyed, so pool work that still uses
    // the repository ends while the database exists.
    ~SetDetailFixture() { QThreadPool::globalInstance()->waitForDone(); }

    SQLiteDatabase& db() { return catalog.database(); }
    SetDetailServices services(std::shared_ptr<CatalogSetEditing> editing = nullptr)
    {
        return {repository->catalog(), repository->collectionAnalytics(), repository->settings(), repository->pricing(),
                std::move(editing)};
    }
    // Loads, changes one field and saves the whole value, so the other settings keep what they
    // had. The size is passed on unchecked, which lets a test store one the page does not offer.
    void storePageSize(std::int64_t size)
    {
        auto settings = repository->settings()->load();
        settings.itemsPerPage = size;
        repository->settings()->save(settings);
    }
    std::int64_t count(const std::string& sql) { return db().scalarInt(sql); }

    // The order of the members matters: database points into catalog, and repository is built from
    // database and notifications. They are created from top to bottom and destroyed in reverse.
    testing::CatalogFixture catalog;
    NotificationCenter notifications;
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<SQLiteCardRepository> repository;
    UserActionFeedbackCenter feedback{std::make_shared<testing::ManualTimerSource>()};
};

// An id without a row is no error: the load ends normally, the optionals stay empty, and the page
// size is still set.
TEST(SetDetailViewModelTest, UnknownSetLeavesEveryFieldEmpty)
{
    SetDetailFixture fixture;
    SetDetailViewModel model(fixture.services(), SetID("set.none"), &fixture.feedback);
    QCoro::waitFor(model.load());
    EXPECT_FALSE(model.set());
    EXPECT_FALSE(model.completion());
    EXPECT_FALSE(model.isTracked());
    EXPECT_TRUE(model.cards().empty());
    EXPECT_FALSE(model.ownedValue());
    EXPECT_EQ(model.cardPage().pageSize, 25);
}

TEST(SetDetailViewModelTest, LoadsTheSetAndTakesOnlyListedPageSizes)
{
    // Pairs of stored and expected size. 50 and 100 are kept, while 40 is not on offer and falls
    // back to 25.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {{50, 50}, {40, 25}, {100, 100}};
    for (const auto& [stored, expected] : cases) {
        // A new fixture for each case keeps one stored size from reaching the next.
        SetDetailFixture fixture;
        fixture.storePageSize(stored);
        SetDetailViewModel model(fixture.services(), SetID(Keys::baseSet), &fixture.feedback);
        QCoro::waitFor(model.load());
        ASSERT_TRUE(model.set());
        EXPECT_FALSE(model.cards().empty());
        EXPECT_TRUE(model.completion());
        // No filter is set, so the snapshot's count of the set must equal the number of cards
        // loaded.
        EXPECT_EQ(model.browseSnapshot().setCount, static_cast<std::int64_t>(model.cards().size()));
        EXPECT_EQ(model.cardPage().pageSize, expected) << stored;
    }
    // Unreadable settings give 25.
    SetDetailFixture broken;
    // Without its table the settings read fails, and the load must survive that and still give a
    // page size.
    broken.db().execute("DROP TABLE settings;");
    SetDetailViewModel model(broken.services(), SetID(Keys::baseSet), &broken.feedback);
    QCoro::waitFor(model.load());
    EXPECT_EQ(model.cardPage().pageSize, 25);
}

TEST(SetDetailViewModelTest, OfflineArtworkCardShowsUntilEveryCardIsReady)
{
    // Fills just the three counts that differ between the cases, and returns an optional so that a
    // summary and std::nullopt fit the same parameter.
    const auto summary = [](std::int64_t cards, std::int64_t cached, std::int64_t ready) {
        ArtworkPrefetchScopeSummary value;
        value.cardCount = cards;
        value.artworkCached = cached;
        value.featuresReady = ready;
        return std::optional<ArtworkPrefetchScopeSummary>(value);
    };
    // With the first flag false the card stays hidden, although the second is true and 0 of 1
    // cards are ready.
    EXPECT_FALSE(SetDetailViewModel::showsOfflineArtworkStatus(false, true, summary(1, 0, 0)));
    // The second flag alone keeps the card up, even with all 120 cards ready.
    EXPECT_TRUE(SetDetailViewModel::showsOfflineArtworkStatus(true, true, summary(120, 120, 120)));
    EXPECT_FALSE(SetDetailViewModel::showsOfflineArtworkStatus(true, false, std::nullopt));
    EXPECT_FALSE(SetDetailViewModel::showsOfflineArtworkStatus(true, false, summary(120, 120, 120)));
    // All 120 pictures are cached but only 119 cards have their features ready, so cached artwork
    // is not enough to hide the card.
    EXPECT_TRUE(SetDetailViewModel::showsOfflineArtworkStatus(true, false, summary(120, 120, 119)));
    // An empty scope does not count as ready: 0 of 0 still shows the card.
    EXPECT_TRUE(SetDetailViewModel::showsOfflineArtworkStatus(true, false, summary(0, 0, 0)));
}

TEST(SetDetailViewModelTest, TrackingWritesACoreGoalAndUntrackingQueuesItsDeletion)
{
    SetDetailFixture fixture;
    SetDetailViewModel model(fixture.services(), SetID(Keys::jungleSet), &fixture.feedback);
    QCoro::waitFor(model.load());
    // Chosen before the toggle to show that the goal does not follow the mode on screen: it is
    // stored as core below.
    model.setCompletionMode(CompletionMode::master);
    ASSERT_FALSE(model.isTracked());
    QCoro::waitFor(model.toggleGoal());
    EXPECT_TRUE(model.isTracked());
    const auto goals = fixture.repository->collectionAnalytics()->setGoals();
    ASSERT_EQ(goals.size(), 1U);
    EXPECT_EQ(goals[0].setID, SetID(Keys::jungleSet));
    EXPECT_EQ(goals[0].completionMode, CompletionMode::core);
    EXPECT_EQ(goals[0].priority, 0);
    // 36 characters is the length of a UUID written with its hyphens.
    EXPECT_EQ(goals[0].id.rawValue().size(), 36U);
    EXPECT_EQ(fixture.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'setGoal' AND operation = 'update';"),
              1);
    ASSERT_TRUE(fixture.feedback.current());
    EXPECT_EQ(fixture.feedback.current()->title, L10n::text("feedback.changes_saved"));

    // The same call now removes the goal, because the model is tracked. The query below filters on
    // the delete operation, so the row queued by the first toggle cannot affect its count.
    QCoro::waitFor(model.toggleGoal());
    EXPECT_FALSE(model.isTracked());
    EXPECT_TRUE(fixture.repository->collectionAnalytics()->setGoals().empty());
    EXPECT_EQ(fixture.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'setGoal' AND operation = 'delete';"),
              1);
}

TEST(SetDetailViewModelTest, OwnedValueSumsValuedCopiesInThePreferredCurrency)
{
    SetDetailFixture fixture;
    // Clears the copies the fixture owns, so the sum depends on the two rows inserted next.
    fixture.db().execute("DELETE FROM collection_items;");
    fixture.db().execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES "
                         "('own-a', 'card.tcgdex.base1-14', 1, '2024-01-01', '2024-01-01'), "
                         "('own-b', 'card.tcgdex.base1-27', 1, '2024-01-01', '2024-01-01');");
    // Only own-a is given a price here. One copy at 12.5 gives 12.5, and own-b adds nothing
    // instead of making the total unknown.
    fixture.db().execute("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market_text, market, "
                         "retrieved_at, observation_hash) VALUES ('p1', 'card.tcgdex.base1-14', 'mkt-tcgplayer', "
                         "'USD', '12.5', 12.5, '2024-02-01T00:00:00.000Z', 'h1');");
    SetDetailViewModel model(fixture.services(), SetID(Keys::baseSet), &fixture.feedback);
    QCoro::waitFor(model.load());
    ASSERT_TRUE(model.ownedValue());
    EXPECT_EQ(*model.ownedValue(), Decimal::fromString("12.5"));
    EXPECT_EQ(model.ownedValueText(), MoneyFormatter::display(Decimal::fromString("12.50"), "USD"));

    SetDetailViewModel unowned(fixture.services(), SetID(Keys::jungleSet), &fixture.feedback);
    QCoro::waitFor(unowned.load());
    // With no copies owned the value is absent, not zero.
    EXPECT_FALSE(unowned.ownedValue());
}

TEST(SetDetailViewModelTest, FailedResyncShowsOneErrorBannerAndReloadsNothing)
{
    SetDetailFixture fixture;
    SetDetailViewModel model(fixture.services(std::make_shared<FailingSetEditing>()), SetID(Keys::baseSet),
                             &fixture.feedback);
    QCoro::waitFor(model.load());
    const std::string before = model.set()->name;
    // Renames the set behind the model's back, so a reload after the failed resync would show up
    // as a changed name.
    fixture.db().execute("UPDATE sets SET name = 'Renamed' WHERE id = 'set.tcgdex.base1';");
    int errorBanners = 0;
    // Counts errors as they appear; reading current() at the end would show just the last one and
    // miss a repeated banner.
    QObject::connect(&fixture.feedback, &UserActionFeedbackCenter::currentChanged, [&] {
        const auto& current = fixture.feedback.current();
        errorBanners += current && current->kind == UserActionFeedbackKind::error ? 1 : 0;
    });
    QCoro::waitFor(model.resync());
    EXPECT_EQ(errorBanners, 1);
    ASSERT_TRUE(fixture.feedback.current());
    EXPECT_EQ(fixture.feedback.current()->kind, UserActionFeedbackKind::error);
    EXPECT_EQ(fixture.feedback.current()->title, L10n::text("feedback.catalog_update_failed"));
    EXPECT_EQ(model.set()->name, before);
    EXPECT_FALSE(model.isResyncing());
}

TEST(SetDetailViewModelTest, ResetCardFiltersRestoresDefaultsAndRaisesTheRevision)
{
    SetDetailFixture fixture;
    SetDetailViewModel model(std::nullopt, SetID(Keys::baseSet), &fixture.feedback);
    model.resetCardFilters();
    // The revision rises even when there was nothing to reset, so the two resets here give 1 and
    // then 2.
    EXPECT_EQ(model.searchFieldRevision(), 1);
    model.submitSearch("pika");
    model.setSelectedTypeID("tcg:fire");
    model.setCardSort(SetCardSort::hp);
    model.setCardSortAscending(false);
    model.setCardFilter(MissingCardScope::owned);
    model.setCompletionMode(CompletionMode::full);
    model.resetCardFilters();
    EXPECT_EQ(model.browseRequest(), SetCardBrowseRequest{});
    EXPECT_EQ(model.searchFieldRevision(), 2);
    // The completion mode is not one of the card filters, so a reset leaves it alone.
    EXPECT_EQ(model.completionMode(), CompletionMode::full);

    // Without services a goal change counts as saved.
    QCoro::waitFor(model.toggleGoal());
    EXPECT_TRUE(model.isTracked());
}

} // namespace
} // namespace tessavane
