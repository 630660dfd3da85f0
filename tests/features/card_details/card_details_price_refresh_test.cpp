/*
 * Presses the price refresh button on a full card page and follows the result through the pricing
 * services into the database and back onto the page. The prices come from an HTTP server on the
 * local machine, which either serves a complete answer or drops the connection partway. The
 * refresh runs asynchronously, so the tests wait for the loaded state before the press and poll
 * for the outcome after it. As the page reads and writes the fixture's database, stored rows can
 * be checked next to the visible text.
 */
#include "data/providers/tcgdex/provider/tcgdex_provider.h"
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "data/providers/tcgdex/scheduling/tcgdex_clock.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_observer.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "features/card_details/card_details_view.h"
#include "features/card_details/card_metadata_row.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/scoped_icu_locale.h"
#include "services/pricing/loopback_tcgdex_pricing.h"
#include "services/pricing/pricing_refresh_service.h"
#include "services/pricing/pricing_request_coordinator.h"
#include "services/pricing/refresh_service_card_price_refresh.h"
#include "services/pricing/tcgdex_pricing_provider.h"
#include "support/local_http_server.h"
#include "support/manual_timer_source.h"

#include <QAbstractButton>
#include <QLabel>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::eventually;
using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using namespace std::chrono_literals;

// A missing row or label gives an empty string instead of a crash, so this can be polled while the
// page is still loading or rebuilding its rows.
QString cardPriceRefreshRowValue(const QWidget& root, const char* key)
{
    const auto* row = root.findChild<CardMetadataRow*>(QStringLiteral("cardDetails.row.") + QLatin1String(key));
    return row != nullptr && row->valueLabel() != nullptr ? row->valueLabel()->text() : QString();
}

// The card page over the pricing engine with the TCGdex price source, answered by a loopback TCGdex server.
class CardDetailsPriceRefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both variants carry the same price, so one answer should lead to two stored rows with
        // 321.5.
        server.route("GET", "/v2/en/cards/base1-4",
                     LocalHTTPResponse::text(R"({"id":"base1-4","localId":"4","name":"Charizard","pricing":{
                "tcgplayer":{"unit":"USD","holofoil":{"marketPrice":321.5},"1stEditionHolofoil":{"marketPrice":321.5}}}})"));
        server.start();
    }

    void TearDown() override
    {
        // Work finished by the first wait may have posted events, and handling these can start
        // more work. The second wait ends that too, before the server and the database are
        // destroyed.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
    }

    // The coordinator and the refresh service get the same provider list and the same pricing
    // repository. Each call builds a new chain and replaces the one in refreshService, so a test
    // asks for services() once per page.
    std::shared_ptr<CardPriceRefreshing> priceRefresh()
    {
        const std::vector<std::shared_ptr<PricingProvider>> providers{testing::loopbackTCGdexPricing(server)};
        const auto& pricing = fixture.repository.pricing();
        auto coordinator = std::make_shared<PricingRequestCoordinator>(providers, pricing);
        refreshService =
            std::make_shared<PricingRefreshService>(providers, pricing, coordinator, 2, NotificationCenter::shared());
        return std::make_shared<RefreshServiceCardPriceRefresh>(refreshService);
    }

    CardDetailsPageServices services()
    {
        CardDetailsDependencies dependencies;
        // The shared pointer has an empty owner and just carries the repository's address. It
        // counts no references and deletes nothing, so the fixture must outlive the page.
        dependencies.store = std::shared_ptr<SQLiteCardRepository>(std::shared_ptr<void>(), &fixture.repository);
        dependencies.database = fixture.database;
        dependencies.notifications = &fixture.notifications;
        dependencies.pricingRefresh = priceRefresh();
        CardDetailsPageServices result;
        result.dependencies = std::move(dependencies);
        result.collectionItems = fixture.services();
        result.feedback = &center;
        return result;
    }

    LocalHTTPServer server;
    testing::CollectionItemModelFixture fixture;
    std::shared_ptr<PricingRefreshService> refreshService;
    UserActionFeedbackCenter center{std::make_shared<testing::ManualTimerSource>()};
};

TEST_F(CardDetailsPriceRefreshTest, APressStoresTheServedPriceAndTheMarketSectionShowsIt)
{
    // Fixes the number format, since the checks look for the literal text "$321.50". It is
    // declared before the page, so it is still in force while the page is torn down.
    testing::ScopedICULocale locale("en_US");
    CardDetailsView page(CardDetailsIdentity::catalog(CardID(testing::CatalogFixtureKeys::charizard)),
                         CardDetailOrigin::catalog, services());
    page.resize(900, 1200);
    page.show();
    ASSERT_TRUE(eventually([&] { return page.state() == CardDetailsView::State::loaded; }));
    auto* refresh = page.findChild<QAbstractButton*>(QStringLiteral("cardDetails.refreshPrice"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_TRUE(refresh->isVisibleTo(&page));
    // Makes sure the price isn't there beforehand; otherwise the wait after the click would
    // succeed without a refresh.
    EXPECT_FALSE(cardPriceRefreshRowValue(page, "card.estimated_market_value").contains("$321.50"));

    refresh->click();

    // The served number 321.5 is displayed with two decimals, while the database query below looks
    // for the stored text '321.5'.
    EXPECT_TRUE(
        eventually([&] { return cardPriceRefreshRowValue(page, "card.estimated_market_value").contains("$321.50"); }));
    // Two variants are priced, yet the card is requested once.
    EXPECT_EQ(server.requestCount("/v2/en/cards/base1-4"), 1u);
    // Both of the card's variants are priced from the served answer.
    EXPECT_EQ(
        fixture.database->scalarInt(
            "SELECT COUNT(*) FROM price_snapshots WHERE card_id = ? AND market_text = '321.5';",
            [](SQLiteStatement& statement) { statement.bind(std::string(testing::CatalogFixtureKeys::charizard), 1); }),
        2);
}

TEST_F(CardDetailsPriceRefreshTest, ACutOffAnswerIsShownAsAFailureNotAsARefreshedPrice)
{
    testing::ScopedICULocale locale("en_US");
    // The leading spaces are legal JSON whitespace, so the text would parse if it arrived whole.
    // They make the body long, and the failure comes from the connection being dropped.
    LocalHTTPResponse cut = LocalHTTPResponse::text(std::string(4000, ' ') + R"({"id":"base1-4"})");
    cut.dropConnection = true;
    // Registered for the same path as in SetUp and before the page exists, so the press is
    // answered with the cut response.
    server.route("GET", "/v2/en/cards/base1-4", cut);
    CardDetailsView page(CardDetailsIdentity::catalog(CardID(testing::CatalogFixtureKeys::charizard)),
                         CardDetailOrigin::catalog, services());
    page.resize(900, 1200);
    page.show();
    ASSERT_TRUE(eventually([&] { return page.state() == CardDetailsView::State::loaded; }));
    auto* refresh = page.findChild<QAbstractButton*>(QStringLiteral("cardDetails.refreshPrice"));
    ASSERT_NE(refresh, nullptr);

    refresh->click();

    // Waits for the error kind in particular, because a progress banner is shown first and any
    // banner at all would end the wait too early.
    ASSERT_TRUE(
        eventually([&] { return center.current() && center.current()->kind == UserActionFeedbackKind::error; }));
    EXPECT_EQ(center.current()->title, LocalizableResource{"feedback.unable_to_refresh_price"}.resolve());
    // The failed answer is not followed by a second request.
    EXPECT_EQ(server.requestCount("/v2/en/cards/base1-4"), 1u);
}

} // namespace
} // namespace tessavane
