/*
 * Runs the price guide client and the provider above it against a local HTTP server. The provider
 * finds a card's group in the groups document, loads that group's products and prices through the
 * client, and turns the selected rows into quotes or an unavailability reason. The fixture records
 * retry waits instead of sleeping and supplies a clock that tests move by hand, so backoff and
 * expiry are checked without real delay. Request counts on the server show when a load was shared,
 * reused or repeated.
 */
#include "data/providers/pricing/tcgplayer_guide_http_client.h"
#include "data/providers/pricing/tcgplayer_price_guide_provider.h"
#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"
#include "foundation/network/curl_http_transport.h"
#include "support/caught_failure.h"
#include "support/local_http_server.h"

#include <future>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using namespace std::chrono_literals;

// "SV01" and "SV1" are separate groups with similar names, so a card of set "sv1" must reach 3170
// by its exact abbreviation. Groups 1400 and 1401 form a similar pair for the Black and White
// tests.
const char* const priceGuideGroups = R"({"success":true,"results":[
    {"groupId":23237,"name":"Scarlet & Violet","abbreviation":"SV01"},
    {"groupId":3170,"name":"Scarlet & Violet Base","abbreviation":"SV1"},
    {"groupId":1400,"name":"Black and White","abbreviation":"BWP"},
    {"groupId":1401,"name":"Black & White","abbreviation":"BLW"}]})";

// Products 502 and 503 share number 012/198 to make that card ambiguous, and 504 has no extended
// data, so it has no collector number to match.
const char* const priceGuideProducts = R"({"results":[
    {"productId":501,"name":"Sprigatito","url":"https://www.tcgplayer.com/product/501","modifiedOn":"2026-02-01T10:00:00Z",
     "extendedData":[{"name":"Number","value":"025/198"}]},
    {"productId":502,"name":"Fuecoco","extendedData":[{"name":"Number","value":"012/198"}]},
    {"productId":503,"name":"Fuecoco","extendedData":[{"name":"Number","value":"012/198"}]},
    {"productId":504,"name":"Booster Box"}]})";

// Product 501 has a market price for its holofoil row but only a low price for the normal one,
// which is too little for a quote.
const char* const priceGuidePrices = R"({"results":[
    {"productId":501,"lowPrice":1.0,"marketPrice":3.5,"subTypeName":"Holofoil"},
    {"productId":501,"lowPrice":0.5,"subTypeName":"Normal"},
    {"productId":502,"marketPrice":1.0,"subTypeName":"Holofoil"},
    {"productId":503,"marketPrice":2.0,"subTypeName":"Holofoil"}]})";

CardVariant priceGuideVariant(const char* id, const char* name)
{
    CardVariant variant;
    variant.id = CardVariantID(id);
    variant.displayName = name;
    return variant;
}

PricingRequest priceGuideRequest(std::string providerCardID)
{
    PricingRequest request;
    // The identifier is read here before the next statement moves it away; in the other order
    // cardID would be built from a moved-from string.
    request.cardID = CardID("card.tcgdex." + providerCardID);
    request.providerCardID = std::move(providerCardID);
    // The first three names have a finish in the guide, though "Reverse Holofoil" has no row in
    // the prices above. "Promo" has no finish there at all.
    request.variants = {priceGuideVariant("v-normal", "Normal"), priceGuideVariant("v-holo", "Holofoil"),
                        priceGuideVariant("v-reverse", "Reverse Holofoil"), priceGuideVariant("v-promo", "Promo")};
    return request;
}

// With no preferred variant the field stays unset, which matters because the unavailability reason
// depends on it.
PricingRequestContext priceGuideContext(std::optional<const char*> preferred,
                                        PricingNetworkSource source = PricingNetworkSource::refresh)
{
    PricingRequestContext context;
    context.source = source;
    if (preferred) {
        context.preferredVariantID = CardVariantID(*preferred);
    }
    return context;
}

// Serves one complete group, 3170, by default. Tests replace or add routes while the server runs,
// and a later route for the same path takes the place of the earlier one. Clients and providers
// made here hold a pointer to the fixture, so they must not outlive it.
class TCGplayerPriceGuideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto json = [](const char* body) { return LocalHTTPResponse::text(body); };
        server.route("GET", "/tcgplayer/3/groups", json(priceGuideGroups));
        server.route("GET", "/tcgplayer/3/3170/products", json(priceGuideProducts));
        server.route("GET", "/tcgplayer/3/3170/prices", json(priceGuidePrices));
        server.start();
    }

    std::shared_ptr<TCGplayerGuideHTTPClient> client(int attempts = 3)
    {
        return std::make_shared<TCGplayerGuideHTTPClient>(TCGplayerGuideHTTPClient::Options{
            .root = server.url("/tcgplayer/3"),
            .transport = std::make_shared<CurlHTTPTransport>(),
            .maximumAttempts = attempts,
            .sleep = [this](std::chrono::milliseconds wait) { waits.push_back(wait); }});
    }

    // Each call gives a provider with nothing loaded yet. Its clock reads the fixture's current
    // time on every call, so changing that member ages whatever the provider holds.
    TCGplayerPriceGuideProvider provider()
    {
        return TCGplayerPriceGuideProvider(client(), TCGplayerPriceGuideProvider::defaultCacheTTL,
                                           [this] { return now; });
    }

    static LocalHTTPResponse throttled(std::string retryAfter)
    {
        auto response = LocalHTTPResponse::text("slow down", 429);
        response.headers.push_back({"Retry-After", std::move(retryAfter)});
        return response;
    }

    LocalHTTPServer server;
    std::vector<std::chrono::milliseconds> waits;
    Timestamp now = *ISO8601::date(std::string_view("2026-03-01T12:00:00Z"));
};

TEST_F(TCGplayerPriceGuideTest, TheClientReadsEachDocumentBelowItsRootWithItsOwnHeaders)
{
    // The fixture routes only group 3170, so this group needs its own products document.
    server.route("GET", "/tcgplayer/3/1400/products", LocalHTTPResponse::text(R"({"results":[]})"));
    auto guide = client();
    EXPECT_EQ(guide->groups().size(), 4u);
    EXPECT_TRUE(guide->products(1400).empty());
    const auto prices = guide->prices(3170);
    ASSERT_EQ(prices.size(), 4u);
    EXPECT_EQ(prices[1].lowPrice, 0.5);
    // A key missing from the document must stay absent; read as zero, it would look like a price.
    EXPECT_FALSE(prices[1].marketPrice);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].path, "/tcgplayer/3/1400/products");
    EXPECT_EQ(requests[0].header("user-agent"), "Tessavane");
    EXPECT_EQ(requests[0].header("accept"), "application/json");
}

TEST_F(TCGplayerPriceGuideTest, DocumentsFailWholeOnARequiredKeyAndKeepOptionalOnesAbsent)
{
    EXPECT_TRUE(TCGplayerGuideDocument::groups(R"({"results":[],"totalItems":0})").empty());
    // An explicit null for an optional key counts the same as a missing key.
    const auto product = TCGplayerGuideDocument::products(R"({"results":[{"productId":1,"name":"A","url":null}]})");
    EXPECT_FALSE(product.at(0).extendedData || product.at(0).url);
    // Three ways a required key can fail: "results" is missing, the subtype is null, or the
    // product id is a string instead of a number.
    for (const auto* body : {R"({"success":true})", R"({"results":[{"productId":1,"subTypeName":null}]})",
                             R"({"results":[{"productId":"1","subTypeName":"Normal"}]})"}) {
        EXPECT_ANY_THROW(TCGplayerGuideDocument::prices(body)) << body;
    }
    // One incomplete entry, here extended data without its value, fails the whole document and is
    // not skipped.
    EXPECT_ANY_THROW(
        TCGplayerGuideDocument::products(R"({"results":[{"productId":1,"name":"A","extendedData":[{"name":"N"}]}]})"));
}

TEST_F(TCGplayerPriceGuideTest, RetriesWaitAsTheServiceAsksAndPermanentAnswersEndAtOnce)
{
    // A Retry-After of 1.5 is used as given and 300 is cut to 120 seconds, while 0 and the date
    // form both lead to a wait of 2 seconds. A 503 waits 400 ms and then twice that. Three
    // requests mean only two waits, since none follows the last attempt, and 404 and 403 end after
    // one request.
    const struct {
        std::vector<LocalHTTPResponse> answers;
        std::vector<std::chrono::milliseconds> waits;
        std::size_t requests;
        std::optional<AppError> error;
    } cases[] = {
        {{throttled("0"), LocalHTTPResponse::text(priceGuideGroups)}, {2s}, 2, std::nullopt},
        {{throttled("300"), LocalHTTPResponse::text(priceGuideGroups)}, {120s}, 2, std::nullopt},
        {{throttled("1.5"), LocalHTTPResponse::text(priceGuideGroups)}, {1500ms}, 2, std::nullopt},
        {{throttled("Wed, 21 Oct 2026 07:28:00 GMT")}, {2s, 2s}, 3, AppError::throttled(2.0)},
        {{LocalHTTPResponse::text("busy", 503), LocalHTTPResponse::text(priceGuideGroups)}, {400ms}, 2, std::nullopt},
        {{LocalHTTPResponse::text("busy", 503)}, {400ms, 800ms}, 3, AppError::apiUnavailable("tcgplayer")},
        {{LocalHTTPResponse::text("gone", 404)}, {}, 1, AppError::apiUnavailable("tcgplayer")},
        {{LocalHTTPResponse::text("no", 403)}, {}, 1, AppError::apiUnavailable("tcgplayer")},
    };
    for (const auto& testCase : cases) {
        // The counter sits behind a shared pointer so that copies of the handler share it and a
        // lambda that is not mutable can advance it. Once the answers run out the last one
        // repeats, so a single 503 in the table stands for a service that stays busy.
        server.route("GET", "/tcgplayer/3/groups",
                     [answers = testCase.answers, served = std::make_shared<std::size_t>(0)](const auto&) {
                         return answers[std::min((*served)++, answers.size() - 1)];
                     });
        // The server and the recorded waits live across all cases, so both must be emptied or a
        // case would count its predecessor's.
        server.clearRequests();
        waits.clear();
        std::optional<AppError> error;
        try {
            EXPECT_EQ(client()->groups().size(), 4u);
        } catch (const AppError& failure) {
            // A thrown error also skips the size check above, so a failing case is judged only by
            // its error, waits and request count.
            error = failure;
        }
        EXPECT_EQ(error, testCase.error);
        EXPECT_EQ(waits, testCase.waits);
        EXPECT_EQ(server.requestCount("/tcgplayer/3/groups"), testCase.requests);
    }
}

TEST_F(TCGplayerPriceGuideTest, AnUndecodableDocumentIsAskedAgainAndItsErrorRethrown)
{
    server.route("GET", "/tcgplayer/3/groups", LocalHTTPResponse::text(R"({"results":"none"})"));
    // A body that cannot be decoded is retried with the same waits as a 503, but the final error
    // keeps its own type and is not turned into an AppError.
    EXPECT_THROW(client()->groups(), JSONCoding::DecodingError);
    EXPECT_EQ(server.requestCount("/tcgplayer/3/groups"), 3u);
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{400ms, 800ms}));
}

TEST_F(TCGplayerPriceGuideTest, TheSelectionCasesOfOneGroup)
{
    auto guide = provider();
    // Quotes cover every variant that can be priced, while the reason speaks for the preferred
    // one. So "v-unknown" gets the holo quote together with a reason, and "sv1-99" without a
    // preference gets neither. A card that cannot be placed, like "smp-SM01", whose number is not
    // numeric, has a reason even without a preference.
    const struct {
        const char* card;
        std::optional<const char*> preferred;
        std::vector<std::string> keys;
        std::optional<std::string> reason;
    } cases[] = {
        {"sv1-25", "v-holo", {"holo"}, std::nullopt},
        {"sv1-25", "v-reverse", {}, "no_market_listing"},
        {"sv1-25", "v-normal", {}, "no_market_price"},
        {"sv1-12", "v-holo", {}, "mapping_unavailable"},
        {"sv1-25", "v-promo", {}, "mapping_unavailable"},
        {"sv1-25", std::nullopt, {"holo"}, std::nullopt},
        {"sv1-25", "v-unknown", {"holo"}, "mapping_unavailable"},
        {"sv1-99", std::nullopt, {}, std::nullopt},
        {"smp-SM01", std::nullopt, {}, "mapping_unavailable"},
        {"zz9-1", "v-holo", {}, "mapping_unavailable"},
    };
    for (const auto& testCase : cases) {
        const auto result =
            guide.acquisitionResult(priceGuideRequest(testCase.card), priceGuideContext(testCase.preferred));
        std::vector<std::string> keys;
        for (const auto& quote : result.quotes) {
            keys.push_back(quote.internalVariantKey.value_or(""));
        }
        EXPECT_EQ(keys, testCase.keys) << testCase.card << " " << testCase.preferred.value_or("-");
        EXPECT_EQ(result.unavailabilityReason, testCase.reason)
            << testCase.card << " " << testCase.preferred.value_or("-");
    }

    // Using at() makes an empty answer throw and fail the test, where an index would be undefined
    // behaviour.
    const auto quote = guide.quotes(priceGuideRequest("sv1-25"), priceGuideContext("v-holo")).at(0);
    EXPECT_EQ(quote.cardID, CardID("card.tcgdex.sv1-25"));
    EXPECT_EQ(quote.marketplaceCode, "tcgplayer");
    EXPECT_EQ(quote.currency, "USD");
    EXPECT_EQ(quote.market, Decimal::fromString("3.5"));
    EXPECT_EQ(quote.low, Decimal::fromString("1"));
    EXPECT_EQ(quote.dataSource, "tcgplayer_price_guide");
    EXPECT_EQ(quote.providerProductID, "501");
    EXPECT_EQ(quote.productURL, "https://www.tcgplayer.com/product/501");
    EXPECT_EQ(quote.providerUpdatedAt, ISO8601::date(std::string_view("2026-02-01T10:00:00Z")));
    EXPECT_EQ(quote.retrievedAt, now);
    EXPECT_EQ(quote.matchType, ProductMatchType::providerMapping);
    EXPECT_FALSE(quote.rawPayload || quote.searchURL || quote.average);
    // Every card of the group came from one load.
    EXPECT_EQ(server.requestCount("/tcgplayer/3/groups"), 1u);
    // Cards with an unreadable number or an unknown set added no product requests either.
    EXPECT_EQ(server.requestCount("/tcgplayer/3/3170/products"), 1u);
}

TEST_F(TCGplayerPriceGuideTest, BlackAndWhiteIsGroup1400Only)
{
    server.route("GET", "/tcgplayer/3/1400/products", LocalHTTPResponse::text(R"({"results":[]})"));
    server.route("GET", "/tcgplayer/3/1400/prices", LocalHTTPResponse::text(R"({"results":[]})"));
    auto guide = provider();
    EXPECT_FALSE(guide.acquisitionResult(priceGuideRequest("bw1-1"), priceGuideContext("v-holo")).quotes.size());
    EXPECT_EQ(server.requestCount("/tcgplayer/3/1400/products"), 1u);
    EXPECT_EQ(server.requestCount("/tcgplayer/3/1401/products"), 0u);

    // Now only the similarly named group is listed. The set must come out as unmapped instead of
    // falling back to it.
    server.route("GET", "/tcgplayer/3/groups",
                 LocalHTTPResponse::text(R"({"results":[{"groupId":1401,"name":"B","abbreviation":"BLW"}]})"));
    // A second provider is needed because the first already holds the earlier groups document and
    // would not read the new one.
    auto withoutGroup = provider();
    EXPECT_EQ(
        withoutGroup.acquisitionResult(priceGuideRequest("bw1-1"), priceGuideContext("v-holo")).unavailabilityReason,
        "mapping_unavailable");
    EXPECT_EQ(server.requestCount("/tcgplayer/3/1401/products"), 0u);
}

TEST_F(TCGplayerPriceGuideTest, TheCatalogPriceBuildIsNeverAnsweredFromTheGuide)
{
    auto guide = provider();
    const auto result = guide.acquisitionResult(priceGuideRequest("sv1-25"),
                                                priceGuideContext("v-holo", PricingNetworkSource::catalogBuild));
    // The result equals a default one, so there is neither a quote nor a reason, and the empty
    // request list shows that the source is checked before anything is loaded.
    EXPECT_EQ(result, PricingAcquisitionResult{});
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(TCGplayerPriceGuideTest, OverlappingRequestsForOneGroupShareOneLoad)
{
    auto delayed = LocalHTTPResponse::text(priceGuideProducts);
    // The delay holds the first load open long enough for the second request to arrive while it is
    // still running.
    delayed.delay = 300ms;
    server.route("GET", "/tcgplayer/3/3170/products", delayed);
    auto guide = provider();
    auto first = std::async(std::launch::async, [&] {
        return guide.quotes(priceGuideRequest("sv1-25"), priceGuideContext("v-holo")).size();
    });
    auto second = std::async(std::launch::async, [&] {
        return guide.quotes(priceGuideRequest("sv1-12"), priceGuideContext(std::nullopt)).size();
    });
    EXPECT_EQ(first.get(), 1u);
    // Number 12 is ambiguous in this group, so the second caller gets no quotes although the
    // shared load succeeded.
    EXPECT_EQ(second.get(), 0u);
    EXPECT_EQ(server.requestCount("/tcgplayer/3/3170/products"), 1u);
    EXPECT_EQ(server.requestCount("/tcgplayer/3/3170/prices"), 1u);
}

TEST_F(TCGplayerPriceGuideTest, AFailedLoadReachesEachJoinedRequestAsAnErrorOfItsOwn)
{
    auto delayed = LocalHTTPResponse::text("gone", 404);
    delayed.delay = 300ms;
    server.route("GET", "/tcgplayer/3/3170/products", delayed);
    auto guide = provider();
    // Each caller keeps the error it caught: callers handed one shared error object would hold equal pointers.
    const auto caughtBy = [&](const char* card) {
        return testing::caughtFailure([&] { guide.quotes(priceGuideRequest(card), priceGuideContext(std::nullopt)); });
    };
    auto first = std::async(std::launch::async, caughtBy, "sv1-25");
    auto second = std::async(std::launch::async, caughtBy, "sv1-12");
    // Both errors are held before they are compared. Exception pointers are equal only when they
    // refer to the same object, and keeping both alive means an address cannot be reused between
    // them.
    const auto firstError = first.get();
    const auto secondError = second.get();
    EXPECT_NE(firstError, secondError);
    for (const auto& failure : {firstError, secondError}) {
        try {
            // This must come before the rethrow, because rethrowing a null exception pointer is
            // undefined behaviour.
            ASSERT_TRUE(failure) << "the failure did not reach a caller";
            std::rethrow_exception(failure);
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::apiUnavailable(TCGplayerGuideHTTPClient::providerName));
        }
    }
    EXPECT_EQ(server.requestCount("/tcgplayer/3/3170/products"), 1u);
}

TEST_F(TCGplayerPriceGuideTest, AFailedGroupIsNotAskedAgainForAMinute)
{
    server.route("GET", "/tcgplayer/3/3170/prices", LocalHTTPResponse::text("gone", 404));
    auto guide = provider();
    EXPECT_THROW(guide.quotes(priceGuideRequest("sv1-25"), priceGuideContext("v-holo")), AppError);
    EXPECT_EQ(server.requestCount("/tcgplayer/3/3170/prices"), 1u);

    // The service is healthy from here on, so the next failure can only come from the remembered
    // one, as the unchanged request count confirms.
    server.route("GET", "/tcgplayer/3/3170/prices", LocalHTTPResponse::text(priceGuidePrices));
    now += 30s;
    EXPECT_THROW(guide.quotes(priceGuideRequest("sv1-25"), priceGuideContext("v-holo")), AppError);
    EXPECT_EQ(server.requestCount("/tcgplayer/3/3170/prices"), 1u);
    // 30 and 31 seconds add up to 61, just past the minute, so the group is asked again and now
    // loads.
    now += 31s;
    EXPECT_EQ(guide.quotes(priceGuideRequest("sv1-25"), priceGuideContext("v-holo")).size(), 1u);
    EXPECT_EQ(server.requestCount("/tcgplayer/3/3170/prices"), 2u);

    // Six hours on, the group and its catalog are read again.
    now += 6h;
    guide.quotes(priceGuideRequest("sv1-25"), priceGuideContext("v-holo"));
    // The groups document loaded well the first time and was kept through the failure, so this is
    // only its second read. The group's prices are at three: the failure, the recovery and this
    // one.
    EXPECT_EQ(server.requestCount("/tcgplayer/3/groups"), 2u);
    EXPECT_EQ(server.requestCount("/tcgplayer/3/3170/prices"), 3u);
}

TEST(TCGplayerGuideEndpointTest, TheSettingReplacesTheRootOnlyOverHttpsOrOnALoopbackHost)
{
    // An https root is accepted for any host and loses its trailing slash. Plain http is accepted
    // only for the loopback address and localhost. Another scheme, or none, falls back to the
    // default root without an error.
    const struct {
        std::optional<std::string> setting;
        std::string root;
    } cases[] = {
        {std::nullopt, "https://tcgcsv.com/tcgplayer/3"},
        {"https://mirror.example/tcgplayer/3/", "https://mirror.example/tcgplayer/3"},
        {"http://127.0.0.1:8080/guide", "http://127.0.0.1:8080/guide"},
        {"http://localhost/guide", "http://localhost/guide"},
        {"http://mirror.example/tcgplayer/3", "https://tcgcsv.com/tcgplayer/3"},
        {"ftp://mirror.example/tcgplayer/3", "https://tcgcsv.com/tcgplayer/3"},
        {"mirror.example/tcgplayer/3", "https://tcgcsv.com/tcgplayer/3"},
    };
    for (const auto& entry : cases) {
        // The setting comes from this function and not from the process environment, so the cases
        // do not affect each other. Any other variable name is answered as unset, so a lookup
        // under the wrong name would fail the accepted cases.
        const auto lookup = [&entry](std::string_view name) -> std::optional<std::string> {
            return name == TCGplayerGuideEndpoint::variable ? entry.setting : std::nullopt;
        };
        EXPECT_EQ(TCGplayerGuideEndpoint::resolveRoot(lookup), entry.root) << entry.setting.value_or("(unset)");
    }
}

} // namespace
} // namespace tessavane
