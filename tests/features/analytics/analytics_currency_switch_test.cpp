/*
 * Feeds two rounds of card prices from a local HTTP server through the pricing refresh into a
 * SQLite file, then loads the analytics view model and checks its converted figures. The database
 * is the meeting point: the refresh service writes valuation snapshots there, the settings store
 * saves the preferred currency there, and the analytics store reads from it. Order matters in the
 * tests: prices are served before each refresh, and the currency changes after the refreshes but
 * before the model loads.
 */
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/analytics/analytics_payload_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/preferences/preference_store.h"
#include "services/pricing/loopback_tcgdex_pricing.h"
#include "services/pricing/pricing_refresh_service.h"
#include "support/local_http_server.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::LocalHTTPServer;
using testing::loopbackTCGdexCard;

// Two price refreshes in US dollars over a loopback TCGdex server, prices moving in between, then the collector
// switches to euros (the baseline rate: 1 USD = 0.92 EUR) and opens the analytics.
class AnalyticsCurrencySwitchTest : public ::testing::Test {
protected:
    // The members below are already built when this body runs. The database has to be open before
    // the schema is created, and the schema has to exist before the catalog rows go in.
    AnalyticsCurrencySwitchTest()
    {
        database->open();
        database->ensureSchema("1.0.0");
        testing::fillSmallCatalog(*database);
        server.start();
    }

    // The prices are spliced into the JSON without quotes, so each argument must be a valid number
    // literal. Charizard's answer carries two variants and Pikachu's one, which gives three
    // separate prices to track. A later call registers the same paths again, and the tests count
    // on the new answers taking over.
    void serveDay(const char* holo, const char* firstEdition, const char* pikachu)
    {
        server.route("GET", "/v2/en/cards/base1-4",
                     loopbackTCGdexCard("base1-4", "Charizard",
                                        std::string(R"("holofoil":{"marketPrice":)") + holo +
                                            R"(},"1stEditionHolofoil":{"marketPrice":)" + firstEdition + "}"));
        server.route(
            "GET", "/v2/en/cards/base1-58",
            loopbackTCGdexCard("base1-58", "Pikachu", std::string(R"("normal":{"marketPrice":)") + pikachu + "}"));
    }

    // Reads the totals straight from the table, bypassing the view model, so that expectations do
    // not depend on the code under test. Oldest comes first: index 0 is the first refresh and
    // index 1 the second.
    std::vector<Decimal> storedTotals(const char* currency)
    {
        return database->query(
            "SELECT estimated_value_text FROM collection_valuation_snapshots WHERE currency = ? "
            "ORDER BY captured_at;",
            [&](SQLiteStatement& statement) { statement.bind(std::string(currency), 1); },
            [](SQLiteStatement& row) { return *Decimal::fromString(row.text(0).value_or("")); });
    }

    // The preferences and notifications are passed as raw pointers to fixture members, so the
    // model must be destroyed before the fixture. The tests ensure this by holding it in a local
    // variable.
    std::unique_ptr<CollectionAnalyticsViewModel> analytics()
    {
        CollectionAnalyticsDependencies dependencies;
        dependencies.analytics = std::make_shared<AnalyticsPayloadStore>(*database);
        dependencies.settings = repository->settings();
        dependencies.pricing = repository->pricing();
        dependencies.defaults = &defaults;
        dependencies.notifications = &notifications;
        dependencies.timers = std::make_shared<testing::ManualTimerSource>();
        return std::make_unique<CollectionAnalyticsViewModel>(std::move(dependencies));
    }

    // Declaration order matters. The directory comes first because the database and preference
    // paths are built from it, and reverse destruction removes it last. The database and
    // notifications likewise precede the repository that takes them.
    testing::TemporaryDirectory root;
    std::shared_ptr<SQLiteDatabase> database = std::make_shared<SQLiteDatabase>(root / "catalog.sqlite");
    NotificationCenter notifications;
    std::shared_ptr<SQLiteCardRepository> repository = std::make_shared<SQLiteCardRepository>(database, notifications);
    PreferenceStore defaults{root / "defaults.json"};
    LocalHTTPServer server;
};

TEST_F(AnalyticsCurrencySwitchTest, StoredDollarTotalsAreConvertedToEurosForTheChangeAndTheValueLine)
{
    PricingRefreshService refresh({testing::loopbackTCGdexPricing(server)}, repository->pricing(), nullptr, 2,
                                  notifications);
    serveDay("300", "400", "2");
    refresh.refreshCollection();
    serveDay("250", "420", "3");
    refresh.refreshCollection();
    // Expected values start from the stored totals, so the test need not know how many copies of
    // each card the catalog fixture owns.
    const auto dollars = storedTotals("USD");
    ASSERT_EQ(dollars.size(), 2U);
    // With equal totals the change would be zero in any currency, and swapping the current and
    // previous values would go unnoticed.
    ASSERT_NE(dollars[0], dollars[1]);

    SettingsStore(*database).setSetting("preferred_currency", "EUR");
    const auto model = analytics();
    QCoro::waitFor(model->load());
    ASSERT_TRUE(model->snapshot());
    const auto& snapshot = *model->snapshot();
    // Parsed from text as a decimal, so the products below can be compared exactly, without a
    // tolerance.
    const Decimal rate = *Decimal::fromString("0.92");

    EXPECT_EQ(snapshot.currency, "EUR");
    EXPECT_EQ(snapshot.pricing.totalMarketValue, dollars[1] * rate);
    EXPECT_EQ(snapshot.pricing.previousPeriodValue, dollars[0] * rate);
    // Dollar totals of 100 and 150, for example, would give a change of 50 * 0.92 = 46 euros.
    EXPECT_EQ(snapshot.pricing.dollarChange, (dollars[1] - dollars[0]) * rate);
    ASSERT_EQ(snapshot.valueHistory.size(), 2U);
    EXPECT_EQ(snapshot.valueHistory[0].value, dollars[0] * rate);
    EXPECT_EQ(snapshot.valueHistory[1].value, dollars[1] * rate);
    EXPECT_EQ(snapshot.valueHistoryLeftOut, 0);
}

TEST_F(AnalyticsCurrencySwitchTest, TheMoversAreInEurosAfterTheSwitchLikeEveryOtherFigure)
{
    PricingRefreshService refresh({testing::loopbackTCGdexPricing(server)}, repository->pricing(), nullptr, 2,
                                  notifications);
    serveDay("300", "400", "2");
    refresh.refreshCollection();
    serveDay("250", "420", "3");
    refresh.refreshCollection();

    SettingsStore(*database).setSetting("preferred_currency", "EUR");
    const auto model = analytics();
    QCoro::waitFor(model->load());
    ASSERT_TRUE(model->snapshot());
    const auto& snapshot = *model->snapshot();
    ASSERT_EQ(snapshot.currency, "EUR");
    const Decimal rate = *Decimal::fromString("0.92");
    const auto dollars = [](const char* amount) { return *Decimal::fromString(amount); };
    // Each pair holds the previous and current dollar price in the expected order, which follows
    // the percentage and not the amount: Pikachu gains 1 dollar (50%) and precedes Charizard,
    // which gains 20 dollars (5%). The movers member is a reference into the model's snapshot, so
    // the model must stay alive during the loop.
    const struct {
        const std::vector<PriceMover>& movers;
        std::vector<std::pair<Decimal, Decimal>> ends;
    } lists[] = {
        // Pikachu rose by half, the first edition Charizard by a twentieth; the holofoil Charizard fell by a sixth.
        {snapshot.gainers, {{dollars("2"), dollars("3")}, {dollars("400"), dollars("420")}}},
        {snapshot.decliners, {{dollars("300"), dollars("250")}}},
    };
    for (const auto& list : lists) {
        ASSERT_EQ(list.movers.size(), list.ends.size());
        for (std::size_t index = 0; index < list.ends.size(); ++index) {
            const auto& mover = list.movers[index];
            SCOPED_TRACE(mover.id());
            EXPECT_EQ(mover.currency, "EUR");
            EXPECT_EQ(mover.previous, list.ends[index].first * rate);
            EXPECT_EQ(mover.current, list.ends[index].second * rate);
            // Signed, so a decliner's change is negative: the holofoil gives (250 - 300) * 0.92 =
            // -46.
            EXPECT_EQ(mover.change, (list.ends[index].second - list.ends[index].first) * rate);
            // No rate is applied because it would cancel out. The value is a fraction: (3 - 2) / 2
            // = 0.5 for Pikachu. The holofoil's -50 / 300 does not terminate, so both sides must
            // be divided to the same scale to compare equal.
            EXPECT_EQ(
                mover.percent,
                (list.ends[index].second - list.ends[index].first).divided(list.ends[index].first, Decimal::maxScale));
        }
    }
}

TEST_F(AnalyticsCurrencySwitchTest, TotalsInACurrencyWithoutARateAreLeftOutAndCounted)
{
    PricingRefreshService refresh({testing::loopbackTCGdexPricing(server)}, repository->pricing(), nullptr, 2,
                                  notifications);
    serveDay("300", "400", "2");
    refresh.refreshCollection();
    refresh.refreshCollection();
    // XTS is the ISO 4217 code reserved for testing. Every stored total is relabelled, which
    // leaves no convertible one behind.
    database->execute("UPDATE collection_valuation_snapshots SET currency = 'XTS';");

    SettingsStore(*database).setSetting("preferred_currency", "EUR");
    const auto model = analytics();
    QCoro::waitFor(model->load());
    ASSERT_TRUE(model->snapshot());
    EXPECT_TRUE(model->snapshot()->valueHistory.empty());
    // Without a convertible earlier total, the previous value and the change are absent instead of
    // zero, which would read as a real figure.
    EXPECT_EQ(model->snapshot()->pricing.previousPeriodValue, std::nullopt);
    EXPECT_EQ(model->snapshot()->pricing.dollarChange, std::nullopt);
    // Both refreshes stored a total although the prices did not move between them, hence two left
    // out.
    EXPECT_EQ(model->snapshot()->valueHistoryLeftOut, 2);
}

} // namespace
} // namespace tessavane
