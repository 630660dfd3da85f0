/*
 * Runs the settings price refresh from request to result: a loopback server answers for two cards,
 * the refresh service writes prices and failures to a real SQLite file, and the tests compare that
 * database with the banner and summary the user sees. The fixture makes one card's answer fail, so
 * a refresh is partly successful until a test swaps the route. Two tests drive the view model
 * directly and one clicks through the real page. Routes have to be in place before the refresh
 * that should meet them.
 */
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/support/catalog_fixture.h"
#include "desktop/desktop_workspace.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/settings/desktop_settings_workspace.h"
#include "features/settings/settings_view_model.h"
#include "foundation/localization/localizable_resource.h"
#include "foundation/notifications/notification_center.h"
#include "models/pricing/pricing_refresh_failure_text.h"
#include "services/pricing/loopback_tcgdex_pricing.h"
#include "services/pricing/pricing_refresh_service.h"
#include "support/local_http_server.h"
#include "support/test_environment.h"

#include <QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;

// Two priced variants, holofoil and 1stEditionHolofoil, so this one card accounts for two stored
// prices on success and two failed ones when its answer is cut.
constexpr const char* settingsRefreshCharizard =
    R"({"id":"base1-4","localId":"4","name":"Charizard","pricing":{
        "tcgplayer":{"unit":"USD","holofoil":{"marketPrice":321.5},"1stEditionHolofoil":{"marketPrice":400}}}})";

// The settings page's price refresh over the TCGdex price source, answered by a loopback server that prices
// Charizard and cuts Pikachu's answer short.
class SettingsPriceRefreshTest : public ::testing::Test {
protected:
    SettingsPriceRefreshTest()
    {
        database->open();
        database->ensureSchema("1.0.0");
        testing::fillSmallCatalog(*database);
        server.route("GET", "/v2/en/cards/base1-4", LocalHTTPResponse::text(settingsRefreshCharizard));
        LocalHTTPResponse cut = LocalHTTPResponse::text(std::string(4000, ' ') + settingsRefreshCharizard);
        cut.dropConnection = true;
        server.route("GET", "/v2/en/cards/base1-58", cut);
        server.start();

        const std::vector<std::shared_ptr<PricingProvider>> providers{testing::loopbackTCGdexPricing(server)};
        dependencies.database = database;
        dependencies.store = std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
        dependencies.storageRoot = root.path();
        dependencies.pricingRefresh = std::make_shared<PricingRefreshService>(providers, dependencies.store->pricing(),
                                                                              nullptr, 2, notifications);
    }

    // Registers the path the constructor already used, so the next refresh gets this answer in
    // place of the cut one. It carries one variant, priced at 2.5.
    void answerPikachuInFull()
    {
        server.route("GET", "/v2/en/cards/base1-58",
                     LocalHTTPResponse::text(R"({"id":"base1-58","localId":"58","name":"Pikachu","pricing":{
                         "tcgplayer":{"unit":"USD","normal":{"marketPrice":2.5}}}})"));
    }

    // Members are destroyed in reverse order, so the dependencies go before the notifications,
    // server and database their services were built with, and the temporary folder goes last,
    // after the database file in it is no longer held here.
    testing::TemporaryDirectory root;
    std::shared_ptr<SQLiteDatabase> database = std::make_shared<SQLiteDatabase>(root / "catalog.sqlite");
    LocalHTTPServer server;
    NotificationCenter notifications;
    SettingsDependencies dependencies;
    UserActionFeedbackCenter feedback;
};

TEST_F(SettingsPriceRefreshTest, ACutOffAnswerEndsInAWarningNamingTheFailedCardsAndTheirVariantsCountAsFailed)
{
    SettingsViewModel model(dependencies);
    model.setFeedback(&feedback);
    QCoro::waitFor(model.load());

    QCoro::waitFor(model.priceRefresh().refreshPrices());

    // The assertion stops the test here if no banner was posted, since the lines below dereference
    // it.
    ASSERT_TRUE(feedback.current());
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::warning);
    // The count is 1 because Pikachu has a single variant.
    EXPECT_EQ(feedback.current()->title, PricingRefreshFailureText::title(1));
    EXPECT_NE(feedback.current()->title, LocalizableResource{"feedback.price_refreshed"}.resolve());
    EXPECT_NE(feedback.current()->title.find('1'), std::string::npos);
    ASSERT_TRUE(feedback.current()->detail);
    // The TCGdex source reports a cut-off answer as the source being unavailable.
    EXPECT_EQ(*feedback.current()->detail, PricingRefreshFailureText::detail(PricingFailureCategory::server));
    // The summary on the pricing page has to contain the banner's title, so both places give the
    // same count.
    ASSERT_TRUE(model.priceRefresh().pricingFailureSummary());
    EXPECT_NE(model.priceRefresh().pricingFailureSummary()->find(feedback.current()->title), std::string::npos);

    // Charizard's prices are kept; Pikachu is what the pricing page counts as failed, and the run says why.
    EXPECT_EQ(database->scalarInt("SELECT COUNT(*) FROM price_snapshots WHERE card_id = 'card.tcgdex.base1-4';"), 2);
    EXPECT_EQ(database->scalarInt("SELECT COUNT(*) FROM pricing_variant_status WHERE classification = 'failed' "
                                  "AND card_id = 'card.tcgdex.base1-58';"),
              1);
    // A new store over the same database gets its count from what the run wrote, not from state
    // held by the view model.
    EXPECT_EQ(PricingStore(*database).catalogPricingCoverage().failedCount, 1);
    // One card with one variant failed, so cards and variants both come to 1 here; the next test
    // is the one that tells the two counts apart.
    EXPECT_EQ(database->scalarInt("SELECT COUNT(*) FROM price_refresh_state WHERE id = 'collection' "
                                  "AND error_count = 1 AND last_error = 'server';"),
              1);

    // Once the source answers in full, a retry succeeds and nothing is counted as failed any more.
    answerPikachuInFull();
    // The same model is used again, so this also shows that a successful run clears the summary
    // left by the failed one.
    QCoro::waitFor(model.priceRefresh().refreshPrices());
    ASSERT_TRUE(feedback.current());
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::success);
    EXPECT_FALSE(model.priceRefresh().pricingFailureSummary());
    EXPECT_EQ(PricingStore(*database).catalogPricingCoverage().failedCount, 0);
}

// With both answers cut, counting cards would give 2 and counting variants gives 2 + 1 = 3, so the
// title shows which of them is used.
TEST_F(SettingsPriceRefreshTest, TheWarningCountsTheFailedCardVariantsAsThePricingPageDoes)
{
    // Charizard's two variants fail with Pikachu's one: two cards, three failed prices.
    LocalHTTPResponse cut = LocalHTTPResponse::text(std::string(4000, ' ') + settingsRefreshCharizard);
    cut.dropConnection = true;
    // Replaces the good Charizard answer from the constructor before the refresh begins.
    server.route("GET", "/v2/en/cards/base1-4", cut);
    SettingsViewModel model(dependencies);
    model.setFeedback(&feedback);
    QCoro::waitFor(model.load());

    QCoro::waitFor(model.priceRefresh().refreshPrices());

    const auto failed = PricingStore(*database).catalogPricingCoverage().failedCount;
    ASSERT_EQ(failed, 3);
    ASSERT_TRUE(feedback.current());
    EXPECT_EQ(feedback.current()->title, PricingRefreshFailureText::title(failed));
    // The literal pins the wording and the number; the comparison above would still pass if the
    // title function itself changed.
    EXPECT_EQ(feedback.current()->title, "3 card variants could not be refreshed");
}

TEST_F(SettingsPriceRefreshTest, TheSettingsPricingSectionSaysWhatFailedAndItsRetryRefreshesAgain)
{
    // The destination and category are chosen before the page is built, so it opens on the pricing
    // section whose widgets are looked up below.
    DesktopWorkspace workspace{DesktopDestination::settings};
    workspace.setSettingsCategory(DesktopSettingsCategory::pricing);
    DesktopSettingsServices services;
    services.model = dependencies;
    DesktopSettingsWorkspace page(workspace, std::move(services));
    page.resize(1100, 800);
    QSignalSpy started(&page, &DesktopSettingsWorkspace::started);
    page.show();
    // The page loads through the event loop, so the test has to keep that loop running until the
    // signal arrives; only then is the model given its feedback.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() > 0; }, 10000));
    page.model()->setFeedback(&feedback);
    // Gives null both for a widget that does not exist and for one that is hidden within the page,
    // so the checks hold whether the page removes the retry button or just hides it.
    const auto shown = [&](const char* name) -> QWidget* {
        auto* widget = page.findChild<QWidget*>(name);
        return widget != nullptr && widget->isVisibleTo(&page) ? widget : nullptr;
    };
    EXPECT_EQ(shown("settings.pricing.retry"), nullptr);

    page.findChild<QPushButton*>("settings.pricing.refresh")->click();
    // The click returns before the refresh has finished, so the retry button's appearance serves
    // as the sign that the run failed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("settings.pricing.retry") != nullptr; }, 20000));
    const auto* failures = qobject_cast<QLabel*>(shown("settings.pricing.failures"));
    ASSERT_NE(failures, nullptr);
    // Only the start is compared, because the label may say more after the title.
    EXPECT_TRUE(failures->text().startsWith(QString::fromStdString(PricingRefreshFailureText::title(1))));

    answerPikachuInFull();
    qobject_cast<QPushButton*>(shown("settings.pricing.retry"))->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return feedback.current() && feedback.current()->kind == UserActionFeedbackKind::success; }, 20000));
    // The button gets a wait of its own, as the success banner may come before the page has
    // redrawn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("settings.pricing.retry") == nullptr; }, 5000));
    // One request from the first click and one from the retry: the cut answer was not asked for
    // again within a run, and the retry did reach the server.
    EXPECT_EQ(server.requestCount("/v2/en/cards/base1-58"), 2U);
}

} // namespace
} // namespace tessavane
