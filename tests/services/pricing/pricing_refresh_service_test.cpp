/*
 * Checks how PricingRefreshService refreshes a whole collection, only its unpriced cards, or a
 * single card, using two scripted price sources and a SQLite fixture. Requests go to the primary
 * source and then, where the run calls for it, to the gap-fill source; prices, failures and one
 * bookkeeping row per scope end up in the database, where the tests read them back. Some services
 * are built with a request coordinator and some without, since the two paths report failures
 * differently. The tests on joined runs hold a source at a gate until a second caller has arrived,
 * so their thread order is fixed.
 */
#include "data/database/sqlite_error.h"
#include "data/database/statement_values.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/support/catalog_fixture.h"
#include "foundation/errors/app_error.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "services/catalog_distribution/interactive_lookup_coordinator.h"
#include "services/pricing/pricing_refresh_service.h"
#include "services/pricing/pricing_request_coordinator.h"
#include "services/pricing/pricing_test_providers.h"
#include "support/captured_log.h"
#include "support/caught_failure.h"
#include "support/wait_until.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace tessavane::testing {
namespace {

namespace Keys = CatalogFixtureKeys;

// The counts of one price_refresh_state row and whether it is complete.
struct RefreshServiceStateRow {
    std::int64_t checked = 0;
    // May be larger than checked: the missing-price run below ends with 2 checked and 3 updated,
    // so the two are not counted in the same unit.
    std::int64_t updated = 0;
    std::int64_t missing = 0;
    std::int64_t errors = 0;
    bool completed = false;

    friend bool operator==(const RefreshServiceStateRow&, const RefreshServiceStateRow&) = default;
    // Lets GoogleTest print the named counts when a comparison fails, instead of the raw bytes of
    // the struct.
    friend std::ostream& operator<<(std::ostream& stream, const RefreshServiceStateRow& row)
    {
        return stream << "checked=" << row.checked << " updated=" << row.updated << " missing=" << row.missing
                      << " errors=" << row.errors << " completed=" << row.completed;
    }
};

class PricingRefreshServiceTest : public ::testing::Test {
protected:
    PricingRefreshServiceTest()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , repository(std::make_shared<SQLitePricingRepository>(database))
    {
    }

    // Makes new providers on each call and stores them in the members, so tcgdex and guide, with
    // their call counts, belong to the service built last. The coordinator receives the address of
    // lookups, so a service must not outlive the fixture.
    std::unique_ptr<PricingRefreshService> service(ScriptedPricingProvider::Answer primary,
                                                   ScriptedPricingProvider::Answer gapFill = {},
                                                   bool withCoordinator = false)
    {
        tcgdex = std::make_shared<ScriptedPricingProvider>("pp-tcgdex", std::move(primary));
        guide = std::make_shared<ScriptedPricingProvider>("pp-tcgplayer-guide", std::move(gapFill));
        const std::vector<std::shared_ptr<PricingProvider>> providers{tcgdex, guide};
        // Stays null unless a coordinator is asked for, and the service then has to do without
        // one.
        std::shared_ptr<PricingRequestCoordinator> coordinator;
        if (withCoordinator) {
            coordinator = std::make_shared<PricingRequestCoordinator>(
                providers, repository, std::vector<std::string>{"pp-tcgdex", "pp-tcgplayer-guide"}, &lookups);
        }
        return std::make_unique<PricingRefreshService>(providers, repository, coordinator, 2, notifications);
    }

    std::optional<RefreshServiceStateRow> stateRow(const std::string& scope)
    {
        // The scope is the row id: collection, collection-missing, or card: followed by the card
        // id. The last column is 1 or 0 depending on whether a completion time is set, and a scope
        // without a row gives an empty optional.
        auto rows = catalog.database().query(
            "SELECT cards_checked, cards_updated, cards_missing, error_count, last_completed_at IS NOT NULL "
            "FROM price_refresh_state WHERE id = ?;",
            [&](SQLiteStatement& statement) { bindAll(statement, scope); },
            [](SQLiteStatement& row) {
                return RefreshServiceStateRow{row.int64(0), row.int64(1), row.int64(2), row.int64(3),
                                              row.int64(4) != 0};
            });
        return rows.empty() ? std::nullopt : std::optional(rows.front());
    }

    std::int64_t snapshotCount()
    {
        return catalog.database().scalarInt("SELECT COUNT(*) FROM collection_valuation_snapshots;");
    }

    CatalogFixture catalog;
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<SQLitePricingRepository> repository;
    InteractiveLookupCoordinator lookups;
    NotificationCenter notifications;
    std::shared_ptr<ScriptedPricingProvider> tcgdex;
    std::shared_ptr<ScriptedPricingProvider> guide;
};

// Prices the requested card on TCGplayer as a whole and in every variant.
PricingAcquisitionResult refreshServicePricesEverything(const PricingRequest& request, const PricingRequestContext&)
{
    // Yields one quote for the card itself plus one per requested variant, so a request with two
    // variants gets three quotes, all at 7.25.
    PricingAcquisitionResult result{{pricingTestQuote(request.cardID.rawValue(), std::nullopt, "7.25")}, {}};
    for (const auto& variant : request.variants) {
        result.quotes.push_back(pricingTestQuote(request.cardID.rawValue(), variant.providerVariantKey, "7.25"));
    }
    return result;
}

TEST_F(PricingRefreshServiceTest, EmptyCollectionWritesItsRowAndASnapshotWithoutValue)
{
    catalog.database().execute("DELETE FROM collection_items;");
    auto subject = service(refreshServicePricesEverything);
    subject->refreshCollection();

    // An empty collection counts as a completed run, with all counts at zero and no source asked.
    EXPECT_EQ(stateRow("collection"), (RefreshServiceStateRow{0, 0, 0, 0, true}));
    EXPECT_EQ(tcgdex->calls(), 0);
    // The value is NULL and not 0, which keeps a collection without a value apart from one worth
    // nothing. The snapshot is still written, with its source and a card count of 0.
    const auto snapshots = catalog.database().query(
        "SELECT estimated_value_text IS NULL, source, unique_card_count FROM collection_valuation_snapshots;", {},
        [](SQLiteStatement& row) { return std::tuple(row.int64(0) != 0, row.string(1), row.int64(2)); });
    ASSERT_EQ(snapshots.size(), 1U);
    EXPECT_EQ(snapshots[0], std::tuple(true, std::string("pricing_refresh"), std::int64_t{0}));
    EXPECT_FALSE(subject->progress().isRunning);
}

TEST_F(PricingRefreshServiceTest, EmptyCollectionWritesItsStartRowBeforeItsFinalRow)
{
    // Every write of the bookkeeping row is logged as it lands, so the start row is seen although the final one
    // replaces it.
    auto& db = catalog.database();
    db.execute("DELETE FROM collection_items;");
    db.execute("CREATE TABLE refresh_state_writes (n INTEGER PRIMARY KEY, id TEXT, started INTEGER, completed "
               "INTEGER, counts TEXT);");
    // Both events are logged because the second write to the same id may arrive as an insert or as
    // an update. The integer primary key n grows with each logged row and so preserves the order
    // of the writes.
    for (const char* event : {"INSERT", "UPDATE"}) {
        db.execute(std::string("CREATE TRIGGER refresh_state_") + event + " AFTER " + event +
                   " ON price_refresh_state BEGIN INSERT INTO refresh_state_writes (id, started, completed, counts) "
                   "VALUES (NEW.id, NEW.last_started_at IS NOT NULL, NEW.last_completed_at IS NOT NULL, "
                   "NEW.cards_checked || ' ' || NEW.cards_updated || ' ' || NEW.cards_missing || ' ' || "
                   "NEW.error_count); END;");
    }
    service(refreshServicePricesEverything)->refreshCollection();

    const auto writes = db.query(
        "SELECT id, started, completed, counts FROM refresh_state_writes ORDER BY n;", {}, [](SQLiteStatement& row) {
            return row.string(0) + "|" + row.string(1) + "|" + row.string(2) + "|" + row.string(3);
        });
    // Both rows have a start time and zero counts; only the second has a completion time. Reading
    // the table after the run would show just that second state.
    EXPECT_EQ(writes, (std::vector<std::string>{"collection|1|0|0 0 0 0", "collection|1|1|0 0 0 0"}));
}

TEST_F(PricingRefreshServiceTest, CollectionRefreshAsksEachCardOnceAndCountsFailingCards)
{
    // Two copies of Charizard in two variants and one Pikachu: two cards. Pikachu's primary answer fails, so its
    // gap-fill source is not asked.
    auto subject = service(
        [](const PricingRequest& request, const PricingRequestContext& context) {
            if (request.cardID == CardID(Keys::pikachuBase)) {
                throw std::runtime_error("primary down");
            }
            return refreshServicePricesEverything(request, context);
        },
        refreshServicePricesEverything);
    subject->refreshCollection();

    EXPECT_EQ(tcgdex->calls(), 2);
    // Only Charizard reaches the second source. It is asked although the primary source priced
    // everything, so on this path a full primary answer does not spare the gap-fill call.
    EXPECT_EQ(guide->calls(), 1);
    // Two cards checked, one updated and one error. The failing card counts as an error and not as
    // missing as well, and the run still completes and stores its snapshot.
    EXPECT_EQ(stateRow("collection"), (RefreshServiceStateRow{2, 1, 0, 1, true}));
    const auto progress = subject->progress();
    EXPECT_EQ(progress.total, 2);
    EXPECT_FALSE(progress.isRunning);
    EXPECT_EQ(snapshotCount(), 1);
}

TEST_F(PricingRefreshServiceTest, CardsThatFailACollectionRunAreMarkedFailedWithTheirReasonUntilTheyRefresh)
{
    // Captured by reference, so the same service can fail for Pikachu in the first run and succeed
    // in the second.
    bool pikachuDown = true;
    auto subject = service([&](const PricingRequest& request, const PricingRequestContext& context) {
        if (pikachuDown && request.cardID == CardID(Keys::pikachuBase)) {
            throw AppError::offline();
        }
        return refreshServicePricesEverything(request, context);
    });
    const auto failedRows = [&] {
        return catalog.database().query(
            "SELECT card_id, failure_category, retry_eligible FROM pricing_variant_status "
            "WHERE classification = 'failed';",
            {}, [](SQLiteStatement& row) { return row.string(0) + "|" + row.string(1) + "|" + row.string(2); });
    };
    const auto lastError = [&] {
        return catalog.database()
            .queryOne("SELECT last_error FROM price_refresh_state WHERE id = 'collection';", {},
                      [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    };

    subject->refreshCollection();
    EXPECT_EQ(subject->progress().errors, 1);
    EXPECT_EQ(subject->progress().firstFailure, PricingFailureCategory::connection);
    // The offline error is stored under the category connection, with the retry flag set. The
    // run's last_error holds the same category name, not a message text.
    EXPECT_EQ(failedRows(), (std::vector<std::string>{std::string(Keys::pikachuBase) + "|connection|1"}));
    EXPECT_EQ(lastError(), "connection");

    // A successful second run must remove the card's failed row and also clear the run's error,
    // both in the progress and in the stored row.
    pikachuDown = false;
    subject->refreshCollection();
    EXPECT_EQ(subject->progress().errors, 0);
    EXPECT_EQ(subject->progress().firstFailure, std::nullopt);
    EXPECT_TRUE(failedRows().empty());
    EXPECT_EQ(lastError(), std::nullopt);
}

TEST_F(PricingRefreshServiceTest, OneCardRefreshCountsWhatTheCoordinatorReports)
{
    const auto failing = [](const PricingRequest&, const PricingRequestContext&) -> PricingAcquisitionResult {
        throw AppError::offline();
    };
    const struct {
        const char* what;
        ScriptedPricingProvider::Answer gapFill;
        RefreshServiceStateRow row;
        // What the caller is told: why nothing was stored.
        std::optional<PricingFailureCategory> failure;
    } cases[] = {
        {"failure and nothing stored", {}, {1, 0, 1, 1, true}, PricingFailureCategory::connection},
        {"failure but prices stored", refreshServicePricesEverything, {1, 1, 0, 0, true}, std::nullopt},
    };
    for (const auto& entry : cases) {
        // Prices from the fixture or the previous case would blur the difference between stored
        // and not stored, so each case begins without any.
        catalog.database().execute("DELETE FROM price_snapshots;");
        auto subject = service(failing, entry.gapFill, true);
        EXPECT_EQ(subject->refresh(Keys::charizard), entry.failure) << entry.what;
        EXPECT_EQ(stateRow(std::string("card:") + Keys::charizard), entry.row) << entry.what;
    }

    // Without a coordinator a card that cannot be priced ends quietly, without a row.
    auto direct = service(refreshServicePricesEverything);
    direct->refresh(Keys::userPikachu);
    EXPECT_FALSE(stateRow(std::string("card:") + Keys::userPikachu));
    // Building the direct service replaced the providers, so this count covers only the refresh
    // just above.
    EXPECT_EQ(tcgdex->calls(), 0);
}

TEST_F(PricingRefreshServiceTest, MissingPriceRunIsJoinedLogsItsCountsAndPostsTheChange)
{
    PricingTestGate gate;
    auto subject = service(
        [&](const PricingRequest& request, const PricingRequestContext& context) {
            // Holds the run inside its first provider call, so it is sure to be in progress when
            // the second caller arrives.
            gate.enterAndWait();
            return refreshServicePricesEverything(request, context);
        },
        {}, true);
    int posted = 0;
    notifications.addObserver(NotificationName::pricingDidChange, [&](const Notification&) { ++posted; });
    CapturedLog log;

    std::thread first([&] { subject->refreshMissingCollection(); });
    gate.waitUntilEntered();
    std::thread second([&] { subject->refreshMissingCollection(); });
    // The gate may open only after both callers are counted. Opened earlier, the first run could
    // end before the second thread calls, which would start a second run and spoil the counts of
    // calls, log lines and notifications.
    while (subject->missingRefreshCallers() < 2) {
        std::this_thread::yield();
    }
    gate.release();
    first.join();
    second.join();

    // Charizard's two unpriced copies make one refresh, for the first copy's variant.
    EXPECT_EQ(tcgdex->calls(), 2);
    EXPECT_EQ(guide->calls(), 0);
    // Two callers, but one run: the change is posted once, and the log line and the valuation
    // snapshot appear once too.
    EXPECT_EQ(posted, 1);
    const auto messages = log.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "missing-price refresh selected=2 checked=2 tcgdex=2 secondary=0 found=3 unavailable=0"),
              1);
    EXPECT_EQ(stateRow("collection-missing"), (RefreshServiceStateRow{2, 3, 0, 0, true}));
    EXPECT_EQ(snapshotCount(), 1);
    EXPECT_EQ(subject->missingRefreshCallers(), 0U);
}

TEST_F(PricingRefreshServiceTest, AFailedMissingPriceRunReachesEachJoinedCallerAsAnErrorOfItsOwn)
{
    // The run's closing record is refused by the database.
    catalog.database().execute("CREATE TRIGGER refresh_test_refuses_completion BEFORE INSERT ON price_refresh_state "
                               "WHEN NEW.last_completed_at IS NOT NULL BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    PricingTestGate gate;
    auto subject = service(
        [&](const PricingRequest& request, const PricingRequestContext& context) {
            gate.enterAndWait();
            return refreshServicePricesEverything(request, context);
        },
        {}, true);
    // Each caller keeps the error it caught: callers handed one shared error object would hold equal pointers.
    const auto caughtBy = [&] { return testing::caughtFailure([&] { subject->refreshMissingCollection(); }); };
    std::exception_ptr first;
    std::thread starter([&] { first = caughtBy(); });
    gate.waitUntilEntered();
    std::exception_ptr joined;
    std::thread joiner([&] { joined = caughtBy(); });
    // Both callers must be counted before the gate opens, otherwise the joiner could begin a run
    // of its own and the test would no longer cover a shared failure.
    ASSERT_TRUE(waitUntil([&] { return subject->missingRefreshCallers() == 2; }));
    gate.release();
    starter.join();
    joiner.join();

    // Exception pointers compare equal when they refer to the same exception object, so unequal
    // pointers show that the callers do not share one.
    EXPECT_NE(first, joined);
    for (const auto& failure : {first, joined}) {
        try {
            ASSERT_TRUE(failure) << "the failure did not reach a caller";
            // Rethrown to reach the concrete type. An error of another type is not caught here and
            // fails the test.
            std::rethrow_exception(failure);
        } catch (const SQLiteError& error) {
            EXPECT_EQ(error.message, "refused");
        }
    }
    // A failing run must also bring the caller count back to zero, or later callers would look as
    // if they had joined a run that is over.
    EXPECT_EQ(subject->missingRefreshCallers(), 0U);
}

TEST_F(PricingRefreshServiceTest, MissingPriceRunWithoutWorkWritesOnlyItsFinalRow)
{
    catalog.database().execute("DELETE FROM collection_items;");
    auto subject = service(refreshServicePricesEverything, {}, true);
    CapturedLog log;
    subject->refreshMissingCollection();

    EXPECT_EQ(stateRow("collection-missing"), (RefreshServiceStateRow{0, 0, 0, 0, true}));
    // Unlike the full collection refresh, which stores a snapshot even for an empty collection, a
    // missing-price run without work stores none and writes no summary line to the log.
    EXPECT_EQ(snapshotCount(), 0);
    for (const auto& message : log.messages()) {
        EXPECT_EQ(message.find("missing-price refresh"), std::string::npos) << message;
    }
}

} // namespace
} // namespace tessavane::testing
