/*
 * Drains the hydrator once against a local HTTP server and checks what reaches the database. The
 * fixture routes a document for one card and a 404 for another, then starts the server. The test
 * stacks the cURL transport, the scheduler, the provider and the detail source under the hydrator,
 * so an answer travels from the socket to the hydration, variant and price tables. The assertions
 * read those tables directly, next to the counts kept by the server, the hydrator and the
 * notification observer.
 */
#include "data/database/statement_values.h"
#include "data/providers/tcgdex/provider/tcgdex_provider.h"
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "data/providers/tcgdex/scheduling/tcgdex_clock.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_observer.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/checksum/checksum.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/notifications/notification_names.h"
#include "services/owned_variants/owned_card_market_pricing.h"
#include "services/owned_variants/owned_card_variant_hydrator.h"
#include "services/owned_variants/tcgdex_owned_card_detail_source.h"
#include "services/pricing/pricing_request_coordinator.h"
#include "support/local_http_server.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Both the moment passed to the drain and the answer of the hydrator's clock, so the result does
// not depend on the day the test runs.
const Timestamp loopbackHydrationNow = *ISO8601::date("2026-03-01T12:00:00.000Z");

// Charizard's document: holo only, TCGplayer "holofoil" market 12.5 without a currency, Cardmarket standard trend.
const std::string loopbackCharizardDocument =
    R"({"id":"base1-4","localId":"4","name":"Charizard","category":"Pokemon","types":["Fire"],"stage":"Stage2",)"
    R"("variants":{"normal":false,"holo":true,"reverse":false,"firstEdition":false},)"
    R"("updated":"2026-02-01T00:00:00Z","pricing":{"tcgplayer":{"holofoil":{"marketPrice":12.5}},)"
    R"("cardmarket":{"unit":"EUR","trend":9.75}}})";

class OwnedCardLoopbackHydrationTest : public ::testing::Test {
protected:
    // The routes are in place before the server starts, and provider() asks for the server's URL
    // only afterwards, from the test body.
    void SetUp() override
    {
        auto document = testing::LocalHTTPResponse::text(loopbackCharizardDocument);
        document.headers.push_back({"content-type", "application/json"});
        server.route("GET", "/v2/en/cards/base1-4", document);
        auto missing = testing::LocalHTTPResponse::text(R"({"error":"not found"})");
        missing.status = 404;
        server.route("GET", "/v2/en/cards/base1-58", missing);
        server.start();
        // The callback captures the fixture, so TearDown takes the observer away while the counter
        // still exists.
        token = notifications.addObserver(NotificationName::pricingDidChange,
                                          [this](const Notification&) { ++pricingChanges; });
    }
    void TearDown() override { notifications.removeObserver(token); }

    std::shared_ptr<TCGdexProvider> provider()
    {
        // The throttle is off and the base URL points at the loopback server, so the real
        // scheduler and transport run without waiting between requests.
        const TCGdexConfiguration settings(server.url("/v2"), 20, 1, std::chrono::milliseconds(2000),
                                           TCGdexThrottlePolicy::unthrottled(), "Tessavane/1.0 (catalog-sync)");
        auto scheduler = std::make_shared<TCGdexRequestScheduler>(
            settings, std::nullopt, std::make_shared<SystemTCGdexClock>(),
            std::make_shared<NoOpTCGdexRequestObserver>(), std::make_shared<NoOpTCGdexTrafficGate>());
        auto transport = std::make_shared<HTTPTCGdexTransport>(std::make_shared<CurlHTTPTransport>(), 20);
        return std::make_shared<TCGdexProvider>(CatalogLanguage::english, settings,
                                                TCGdexHTTPClient(settings, scheduler, transport));
    }

    std::int64_t count(const std::string& sql) { return fixture.database().scalarInt(sql); }

    testing::CatalogFixture fixture;
    // An aliasing pointer with an empty owner: it shares the fixture's database without owning it
    // and never deletes it. The fixture is declared first, so it outlives this pointer.
    std::shared_ptr<SQLiteDatabase> database{std::shared_ptr<SQLiteDatabase>(), &fixture.database()};
    testing::LocalHTTPServer server;
    NotificationCenter notifications;
    NotificationCenter::Token token = 0;
    int pricingChanges = 0;
};

TEST_F(OwnedCardLoopbackHydrationTest, OwnedCardsAreHydratedFromTheirServedDocuments)
{
    auto repository = std::make_shared<SQLitePricingRepository>(database);
    // With an empty provider list the coordinator has nobody to ask, so the prices found below can
    // come only from the served document.
    auto coordinator =
        std::make_shared<PricingRequestCoordinator>(std::vector<std::shared_ptr<PricingProvider>>{}, repository);
    OwnedCardVariantHydrator hydrator(database, std::make_shared<TCGdexOwnedCardDetailSource>(provider()),
                                      std::make_shared<OwnedCardMarketPricing>(repository, coordinator), notifications,
                                      [] { return loopbackHydrationNow; });
    hydrator.drain(loopbackHydrationNow);

    OwnedVariantStore store(fixture.database());
    const auto charizard = store.ownedVariantHydration(CardID(Keys::charizard)).value();
    EXPECT_EQ(charizard.status, OwnedVariantHydrationStatus::succeeded);
    // The checksum is taken over the document as served, so the expected value is computed from
    // the same constant the route answers with.
    EXPECT_EQ(charizard.documentChecksum, Checksum::sha256(loopbackCharizardDocument));
    EXPECT_EQ(charizard.providerUpdatedAt, "2026-02-01T00:00:00Z");
    // Holo confirmed; the catalog's first edition, absent from the answer, rejected.
    EXPECT_EQ(count("SELECT COUNT(*) FROM enriched_card_variants WHERE card_id = 'card.tcgdex.base1-4' AND "
                    "provider_variant_key = 'holo' AND provenance = 'provider_confirmed'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM enriched_card_variants WHERE card_id = 'card.tcgdex.base1-4' AND "
                    "provider_variant_key = 'first_edition' AND provenance = 'provider_rejected'"),
              1);
    // The document's prices are stored: the TCGplayer holo in dollars, the Cardmarket standard in euros.
    EXPECT_EQ(count("SELECT COUNT(*) FROM price_snapshots WHERE card_id = 'card.tcgdex.base1-4' AND currency = 'USD' "
                    "AND market_text = '12.5' AND card_variant_id = 'card.tcgdex.base1-4.variant.holo'"),
              1);
    // The currency here is the document's own unit, EUR, and the trend 9.75 is kept as the text
    // '9.75'.
    EXPECT_EQ(count("SELECT COUNT(*) FROM price_snapshots WHERE card_id = 'card.tcgdex.base1-4' AND currency = 'EUR' "
                    "AND trend_text = '9.75'"),
              1);
    // Two prices were stored, one in USD and one in EUR, yet the change is announced once; the
    // card answered with 404 adds no announcement.
    EXPECT_EQ(pricingChanges, 1);

    // A card the provider does not know is not asked again.
    const auto pikachu = store.ownedVariantHydration(CardID(Keys::pikachuBase)).value();
    // The 404 travels up through the transport and the provider and ends as a permanent failure,
    // which is why the server saw a single request for this card.
    EXPECT_EQ(pikachu.status, OwnedVariantHydrationStatus::permanentFailure);
    EXPECT_EQ(server.requestCount("/v2/en/cards/base1-58"), 1U);
    // One fetch for each of the two cards: the failed one counts as well.
    EXPECT_EQ(hydrator.fetchCount(), 2);
}

} // namespace
} // namespace tessavane
