/*
 * Runs the pricing provider against a local HTTP server, so a quote is checked along its whole way
 * from the JSON reply to the returned list. The fixture registers its two card routes and then
 * starts the server; the tests build a provider on the loopback client and call it with a request
 * and a context. The context carries what the caller knows of the request, its source and its
 * cancellation, and the last test checks the priority derived from that source without any server.
 */
#include "data/providers/tcgdex/provider/tcgdex_provider.h"
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "data/providers/tcgdex/scheduling/tcgdex_clock.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_observer.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "foundation/errors/app_error.h"
#include "foundation/network/curl_http_transport.h"
#include "services/pricing/loopback_tcgdex_pricing.h"
#include "services/pricing/tcgdex_pricing_provider.h"
#include "support/local_http_server.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using namespace std::chrono_literals;

class TCGdexPricingProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One holofoil price block, plus Cardmarket figures with and without the "-holo" ending,
        // should give three quotes.
        server.route("GET", "/v2/en/cards/swsh3-136",
                     LocalHTTPResponse::text(R"({"id":"swsh3-136","localId":"136","name":"Furret","pricing":{
            "tcgplayer":{"updated":"2026-02-28T08:00:00Z","holofoil":{"marketPrice":12.5,"lowPrice":-1}},
            "cardmarket":{"unit":"EUR","avg":0.4,"trend":0.5,"avg-holo":1.25}}})"));
        server.route("GET", "/v2/en/cards/swsh3-137",
                     LocalHTTPResponse::text(R"({"id":"swsh3-137","localId":"137","name":"Furret"})"));
        server.start();
    }

    std::shared_ptr<TCGdexProvider> tcgdex() { return testing::loopbackTCGdexProvider(server); }

    static PricingRequest request(const char* providerCardID)
    {
        PricingRequest request;
        request.cardID = CardID(std::string("card.tcgdex.") + providerCardID);
        request.providerCardID = providerCardID;
        return request;
    }

    LocalHTTPServer server;
    Timestamp now = *ISO8601::date(std::string_view("2026-03-01T12:00:00Z"));
};

TEST_F(TCGdexPricingProviderTest, TheCardsPricingBlockBecomesTCGplayerThenCardmarketQuotes)
{
    // The injected clock returns the fixture's fixed time, which lets retrievedAt be compared
    // exactly below.
    TCGdexPricingProvider provider(tcgdex(), [this] { return now; });
    EXPECT_EQ(provider.providerID(), "pp-tcgdex");
    PricingRequestContext context;
    context.source = PricingNetworkSource::manualRefresh;

    const auto quotes = provider.quotes(request("swsh3-136"), context);

    ASSERT_EQ(quotes.size(), 3u);
    EXPECT_EQ(quotes[0].marketplaceCode, "tcgplayer");
    EXPECT_EQ(quotes[0].internalVariantKey, "holo");
    EXPECT_EQ(quotes[0].market, Decimal::fromString("12.5"));
    // The reply gives lowPrice as -1, and a negative price must arrive as no price at all.
    EXPECT_FALSE(quotes[0].low);
    EXPECT_EQ(quotes[0].currency, "USD");
    // One Cardmarket block splits in two: avg 0.4 and trend 0.5 go to the normal variant, avg-holo
    // 1.25 to the holo one.
    EXPECT_EQ(quotes[1].internalVariantKey, "normal");
    EXPECT_EQ(quotes[1].trend, Decimal::fromString("0.5"));
    EXPECT_EQ(quotes[2].internalVariantKey, "holo");
    EXPECT_EQ(quotes[2].average, Decimal::fromString("1.25"));
    for (const auto& quote : quotes) {
        EXPECT_EQ(quote.cardID, CardID("card.tcgdex.swsh3-136"));
        EXPECT_EQ(quote.retrievedAt, now);
        ASSERT_TRUE(quote.rawPayload);
        // The name stands outside the pricing block, so finding it shows that the payload keeps
        // more of the reply than the prices.
        EXPECT_NE(quote.rawPayload->find("Furret"), std::string::npos);
    }
}

TEST_F(TCGdexPricingProviderTest, NoPricingBlockGivesNoQuotesAndFailuresArriveAsAppErrors)
{
    TCGdexPricingProvider provider(tcgdex());
    EXPECT_TRUE(provider.quotes(request("swsh3-137"), {}).empty());

    // No route is registered for this card, so the lookup itself fails, unlike the card above that
    // exists without prices.
    EXPECT_THROW(provider.quotes(request("swsh3-999"), {}), AppError);

    PricingRequestContext cancelled;
    // Cancelled before the call, for a card the server would otherwise answer.
    cancelled.cancellation.cancel();
    try {
        provider.quotes(request("swsh3-136"), cancelled);
        // Reached when no exception is thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "a cancelled request was answered";
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::cancelled());
    }
}

TEST(TCGdexPricingProviderPriorityTest, OnlyRequestsTheUserWaitsForAreInteractive)
{
    const struct {
        std::optional<PricingNetworkSource> source;
        CatalogRequestPriority expected;
    } cases[] = {
        {PricingNetworkSource::matchConfirmation, CatalogRequestPriority::interactive},
        {PricingNetworkSource::manualRefresh, CatalogRequestPriority::interactive},
        {PricingNetworkSource::catalogBuild, CatalogRequestPriority::background},
        {PricingNetworkSource::refresh, CatalogRequestPriority::background},
        {std::nullopt, CatalogRequestPriority::background},
    };
    // A context that names no source counts as background work.
    for (const auto& testCase : cases) {
        PricingRequestContext context;
        context.source = testCase.source;
        EXPECT_EQ(TCGdexPricingProvider::priority(context), testCase.expected);
    }
}

} // namespace
} // namespace tessavane
