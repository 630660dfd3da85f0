/*
 * Drives the TCGdex provider over real HTTP against a local server and checks both the requests it
 * sends and the records it returns. A typical test registers routes on the fixture's server,
 * builds a provider whose base URL points there, calls a fetch or search method, and compares the
 * mapped result with the recorded requests and the captured log lines. The provider is put
 * together from a scheduler running on a test clock and a curl transport, so a call passes through
 * the whole chain down to the decoded answer. Routes must be registered before the call that needs
 * them, since an unknown path answers 404.
 */
#include "data/providers/tcgdex/client/tcgdex_endpoint.h"
#include "data/providers/tcgdex/provider/tcgdex_provider.h"
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "data/providers/tcgdex/tcgdex_test_support.h"
#include "foundation/network/curl_http_transport.h"
#include "support/local_http_server.h"

#include <future>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using testing::LocalHTTPRequest;
using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using testing::providerErrorOf;
using testing::TCGdexLogCapture;
using testing::TestTCGdexClock;

// The delay holds the answer back, so that a second call can arrive while the first request is
// still open; the merging tests depend on it.
LocalHTTPResponse json(std::string body, std::chrono::milliseconds delay = 0ms)
{
    auto response = LocalHTTPResponse::text(std::move(body));
    response.headers.push_back({"content-type", "application/json"});
    response.delay = delay;
    return response;
}

// A full card answer; `extra` adds members after "name".
std::string cardDocument(const std::string& id, const std::string& extra = "")
{
    // The text is joined without escaping, so `extra` must be valid JSON that starts with a comma.
    // With id "a" and extra `,"hp":90` the result is
    // {"id":"a","localId":"136","name":"Furret","hp":90}.
    return R"({"id":")" + id + R"(","localId":"136","name":"Furret")" + extra + "}";
}

class TCGdexProviderTest : public ::testing::Test {
protected:
    // The server starts before the test body, because configuration() asks it for its URL; tests
    // add their routes while it is already running.
    void SetUp() override { server.start(); }

    TCGdexConfiguration configuration() const
    {
        // The base URL ends in /v2 and the provider appends language and resource, which is why
        // routes are registered under full paths such as /v2/fr/sets/sv01.
        return TCGdexConfiguration(server.url("/v2"), 20, 4, 2000ms, TCGdexThrottlePolicy::production(),
                                   "Tessavane/1.0 (catalog-sync)");
    }

    // Every call builds a new scheduler and a new transport. Tests about merging or metrics
    // therefore keep one provider in a local variable, as two calls of this method would give
    // providers that share neither.
    TCGdexProvider provider(CatalogLanguage language = CatalogLanguage::english)
    {
        const auto settings = configuration();
        // The scheduler takes its time from the fixture's clock, while its observer and traffic
        // gate are the no-op versions, so neither adds behaviour to a test.
        auto scheduler = std::make_shared<TCGdexRequestScheduler>(settings, std::nullopt, clock,
                                                                  std::make_shared<NoOpTCGdexRequestObserver>(),
                                                                  std::make_shared<NoOpTCGdexTrafficGate>());
        auto transport = std::make_shared<HTTPTCGdexTransport>(std::make_shared<CurlHTTPTransport>(), 20);
        return TCGdexProvider(language, settings, TCGdexHTTPClient(settings, scheduler, transport));
    }

    // Gives the request targets in the order the server recorded them, query string included, so a
    // search test can check the order and the exact spelling of its listings in one comparison.
    std::vector<std::string> targets() const
    {
        std::vector<std::string> result;
        for (const auto& request : server.requests()) {
            result.push_back(request.target);
        }
        return result;
    }

    LocalHTTPServer server;
    std::shared_ptr<TestTCGdexClock> clock = std::make_shared<TestTCGdexClock>();
    // Capturing begins with the fixture and lasts for the whole test, so an assertion on log lines
    // sees everything written up to that point, not just the output of the latest call.
    TCGdexLogCapture log;
};

// Two threads ask for the same set at once; both must get the same set from a single request.
TEST_F(TCGdexProviderTest, SetDocumentCarriesItsCardsInTheShortFormAndIsRequestedOnceAtATime)
{
    // The 200 ms delay keeps the first request open until the second call has joined it. With an
    // immediate answer the first could finish early and the second would send its own request,
    // giving a count of 2.
    server.route("GET", "/v2/fr/sets/sv01",
                 json(R"({"id":"sv01","name":"Écarlate et Violet",
        "releaseDate":"2023-03-31","serie":{"id":"sv","name":"Écarlate et Violet"},
        "cards":[{"id":"sv01-001","localId":"001","name":"Bulbizarre","image":"https://assets.tcgdex.net/fr/sv/sv01/001"},
                 {"id":"sv01-002","localId":2,"name":"Herbizarre"}]})",
                      200ms));
    // Declared before the futures whose tasks capture it by reference. A future from std::async
    // waits in its destructor, so the provider outlives both tasks even if an assertion leaves the
    // test early. It is built for English, yet the French passed to fetchSet decides the path and
    // the language of the records.
    auto source = provider();
    auto first = std::async(std::launch::async, [&] { return source.fetchSet("sv01", CatalogLanguage::french); });
    auto second = std::async(std::launch::async, [&] { return source.fetchSet("sv01", CatalogLanguage::french); });
    const auto [set, cards] = first.get();
    EXPECT_EQ(second.get().first, set);
    EXPECT_EQ(server.requestCount("/v2/fr/sets/sv01"), 1U);

    EXPECT_EQ(set.providerID, "sv01");
    EXPECT_EQ(set.seriesProviderID, "sv");
    EXPECT_EQ(set.language, "fr");
    ASSERT_TRUE(set.releaseDate.has_value());
    ASSERT_TRUE(set.rawJSON.has_value());
    // The set keeps the complete answer, card list included, while the cards built from that list
    // carry no raw JSON of their own.
    EXPECT_NE(set.rawJSON->find("Bulbizarre"), std::string::npos);
    ASSERT_EQ(cards.size(), 2U);
    for (const auto& card : cards) {
        // The short card entries name neither set nor release date; both values are filled in from
        // the enclosing set document.
        EXPECT_EQ(card.setProviderID, "sv01");
        EXPECT_EQ(card.releaseDate, set.releaseDate);
        EXPECT_FALSE(card.isFullyHydrated);
        // The short form sends no variants, and such a card is mapped with `normal` as its one
        // variant.
        EXPECT_EQ(card.variants, (CatalogIngestVariants{.normal = true}));
        EXPECT_EQ(card.language, "fr");
        EXPECT_FALSE(card.rawJSON.has_value());
    }
    EXPECT_EQ(cards[0].localID, "001");
    // The image in the answer is a base address without size or extension; the mapping appends
    // /low.webp for the small picture and /high.webp for the large one.
    EXPECT_EQ(cards[0].artwork.small, "https://assets.tcgdex.net/fr/sv/sv01/001/low.webp");
    EXPECT_EQ(cards[0].artwork.large, "https://assets.tcgdex.net/fr/sv/sv01/001/high.webp");
    // A numeric localId turns into its plain digits, so 2 becomes "2" and is not padded to match
    // its neighbour "001".
    EXPECT_EQ(cards[1].localID, "2");
    EXPECT_FALSE(cards[1].imageURL.has_value());
    EXPECT_EQ(cards[1].artwork, CatalogArtworkReference{});
}

// Taxonomy is gathered from thirteen separate lists. A list that fails leaves its own field empty
// instead of throwing, so the others still reach the caller.
TEST_F(TCGdexProviderTest, AFailedTaxonomyListIsEmptyWhileTheOtherTwelveArrive)
{
    const std::map<TCGdexEndpoint::TaxonomyResource, std::string> answers{
        {TCGdexEndpoint::TaxonomyResource::types, R"(["Grass","Fire"])"},
        {TCGdexEndpoint::TaxonomyResource::rarities, R"(["Common"])"},
        {TCGdexEndpoint::TaxonomyResource::categories, R"(["Pokemon"])"},
        {TCGdexEndpoint::TaxonomyResource::illustrators, R"(["Ken Sugimori"])"},
        {TCGdexEndpoint::TaxonomyResource::stages, R"(["Basic"])"},
        {TCGdexEndpoint::TaxonomyResource::retreats, "[2,1]"},
        {TCGdexEndpoint::TaxonomyResource::dexIDs, "[25]"},
        {TCGdexEndpoint::TaxonomyResource::energyTypes, R"(["Special"])"},
        {TCGdexEndpoint::TaxonomyResource::regulationMarks, R"(["G"])"},
        {TCGdexEndpoint::TaxonomyResource::suffixes, R"(["ex"])"},
        {TCGdexEndpoint::TaxonomyResource::trainerTypes, R"(["Item"])"},
        {TCGdexEndpoint::TaxonomyResource::variants, R"(["holo"])"},
    };
    for (const auto& [resource, body] : answers) {
        // The path segment comes from the endpoint's own raw value, so the routes follow the
        // provider's spelling of each resource.
        server.route("GET", "/v2/en/" + std::string(TCGdexEndpoint::rawValue(resource)), json(body));
    }
    // The hit-point list is refused; the route is unknown, so the server answers 404.
    const auto taxonomy = provider().fetchTaxonomy();

    // Twelve answered lists plus the refused one make 13 requests, which also shows that a 404 is
    // not tried again.
    EXPECT_EQ(server.requests().size(), 13U);
    EXPECT_EQ(server.requestCount("/v2/en/hp"), 1U);
    EXPECT_TRUE(taxonomy.hpValues.empty());
    // The server sends [2,1] and the result is {1, 2}: the numbers come back in ascending order,
    // not in the order sent.
    EXPECT_EQ(taxonomy.retreatCosts, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(taxonomy.dexIDs, std::vector<std::int64_t>{25});
    EXPECT_EQ(taxonomy.tcgTypes.size(), 2U);
    EXPECT_EQ(taxonomy.rarities.size(), 1U);
    EXPECT_EQ(taxonomy.categories, std::vector<std::string>{"Pokemon"});
    EXPECT_EQ(taxonomy.illustrators, std::vector<std::string>{"Ken Sugimori"});
    EXPECT_EQ(taxonomy.stages, std::vector<std::string>{"Basic"});
    EXPECT_EQ(taxonomy.energyTypes, std::vector<std::string>{"Special"});
    EXPECT_EQ(taxonomy.regulationMarks, std::vector<std::string>{"G"});
    EXPECT_EQ(taxonomy.suffixes, std::vector<std::string>{"ex"});
    EXPECT_EQ(taxonomy.trainerTypes, std::vector<std::string>{"Item"});
    EXPECT_EQ(taxonomy.variants, std::vector<std::string>{"holo"});
}

// Covers the rule for logo addresses, one input for each branch.
TEST_F(TCGdexProviderTest, SeriesLogosGetTheirPictureSuffix)
{
    server.route("GET", "/v2/de/series", json(R"([
        {"id":"a","name":"A","logo":"https://assets.tcgdex.net/de/swsh/logo"},
        {"id":"b","name":"B","logo":"https://assets.tcgdex.net/de/sv/logo.webp"},
        {"id":"c","name":"C","logo":"https://assets.tcgdex.net/de/sm/logo.png"},
        {"id":"d","name":"D","logo":"https://assets.tcgdex.net/de/xy/logo/"},
        {"id":"e","name":"E","logo":"not a url"},
        {"id":"f","name":"F"}])"));
    const auto series = provider().fetchSeries(CatalogLanguage::german);

    // An address without a picture extension gets .png, and one that already ends in .webp or .png
    // is left alone. A trailing slash is dropped first, so .../xy/logo/ becomes .../xy/logo.png
    // and not .../xy/logo/.png. Text that is no URL gives the same absent value as a missing logo.
    const std::vector<std::optional<std::string>> expected{
        "https://assets.tcgdex.net/de/swsh/logo.png",
        "https://assets.tcgdex.net/de/sv/logo.webp",
        "https://assets.tcgdex.net/de/sm/logo.png",
        "https://assets.tcgdex.net/de/xy/logo.png",
        std::nullopt,
        std::nullopt,
    };
    // This must be an ASSERT: the loop indexes `expected` by the size of `series`, so a longer
    // result would read past its end.
    ASSERT_EQ(series.size(), expected.size());
    for (std::size_t index = 0; index < series.size(); ++index) {
        EXPECT_EQ(series[index].logoURL, expected[index]) << series[index].providerID;
        EXPECT_EQ(series[index].language, "de");
    }
    // Comparing the whole record also proves that the fields not named here keep their default
    // values.
    EXPECT_EQ(series[0],
              (CatalogIngestSeries{.providerID = "a", .name = "A", .logoURL = expected[0], .language = "de"}));
}

TEST_F(TCGdexProviderTest, SetListEntriesNameNoSeriesAndKeepTheirCounts)
{
    server.route("GET", "/v2/en/sets", json(R"([
        {"id":"base1","name":"Base Set","logo":"https://assets.tcgdex.net/en/base/base1/logo",
         "symbol":"https://assets.tcgdex.net/univ/base/base1/symbol",
         "cardCount":{"official":102,"total":103,"reverse":0,"holo":16,"normal":86,"firstEd":102},
         "abbreviation":{"official":"BS","fr":"CB"}},
        {"id":"bare","name":"Bare"}])"));
    const auto sets = provider().fetchSetBriefs();

    ASSERT_EQ(sets.size(), 2U);
    // The list sends no series for a set, and this field is then an empty string, not an absent
    // optional.
    EXPECT_EQ(sets[0].seriesProviderID, "");
    // logoURL keeps the address exactly as sent, while the artwork entries for logo and symbol get
    // the .png suffix.
    EXPECT_EQ(sets[0].logoURL, "https://assets.tcgdex.net/en/base/base1/logo");
    EXPECT_EQ(sets[0].artwork.logo, "https://assets.tcgdex.net/en/base/base1/logo.png");
    EXPECT_EQ(sets[0].artwork.symbol, "https://assets.tcgdex.net/univ/base/base1/symbol.png");
    EXPECT_FALSE(sets[0].artwork.small.has_value());
    EXPECT_EQ(sets[0].officialCardCount, 102);
    EXPECT_EQ(sets[0].totalCardCount, 103);
    // A reported count of 0 is kept as a value and must stay distinct from a count that was not
    // sent, as for the second set below.
    EXPECT_EQ(sets[0].reverseCardCount, 0);
    EXPECT_EQ(sets[0].holoCardCount, 16);
    EXPECT_EQ(sets[0].normalCardCount, 86);
    EXPECT_EQ(sets[0].firstEditionCardCount, 102);
    EXPECT_EQ(sets[0].officialAbbreviation, "BS");
    // Within "abbreviation" the key "official" has a field of its own; the remaining keys are
    // taken as language codes, here only "fr".
    EXPECT_EQ(sets[0].languageAbbreviations, (std::map<std::string, std::string>{{"fr", "CB"}}));
    EXPECT_FALSE(sets[0].releaseDate.has_value());
    EXPECT_FALSE(sets[0].rawJSON.has_value());
    EXPECT_EQ(sets[0].language, "en");

    // Each operand tests presence, not value, so the expression is false only if all three counts
    // are absent; a count of 0 would make it true.
    EXPECT_FALSE(sets[1].officialCardCount || sets[1].totalCardCount || sets[1].firstEditionCardCount);
    EXPECT_FALSE(sets[1].officialAbbreviation.has_value());
    EXPECT_TRUE(sets[1].languageAbbreviations.empty());
    EXPECT_EQ(sets[1].artwork, CatalogArtworkReference{});
}

TEST_F(TCGdexProviderTest, CardDocumentsMapFullyAndAMalformedOneIsLoggedOnce)
{
    server.route("GET", "/v2/en/cards/swsh3-136", json(cardDocument("swsh3-136", R"(,"hp":90)")));
    server.route("GET", "/v2/en/cards/broken", json(R"({"id":"broken","localId":"1"})"));
    // The single byte \xe9 is é in Latin-1 but an incomplete sequence in UTF-8, so this body is
    // not valid JSON text.
    server.route("GET", "/v2/en/cards/latin1", json(cardDocument("latin1", ",\"illustrator\":\"Jos\xe9\"")));
    auto source = provider();

    const auto card = source.fetchCard("swsh3-136", CatalogRequestPriority::interactive);
    EXPECT_TRUE(card.isFullyHydrated);
    EXPECT_EQ(card.name, "Furret");
    EXPECT_EQ(card.hp, 90);
    EXPECT_EQ(card.language, "en");
    // The raw JSON is the body exactly as received, not a document written anew from the parsed
    // values.
    EXPECT_EQ(card.rawJSON, cardDocument("swsh3-136", R"(,"hp":90)"));

    // The missing key follows a dot after the path of its container. The container here is the
    // document itself with an empty path, hence ".name".
    EXPECT_EQ(providerErrorOf([&] { source.fetchCard("broken"); }),
              CatalogProviderError::decoding("keyNotFound path=.name"));
    // This runs before the latin1 fetch, so the one line expected belongs to the broken card. The
    // logged path leaves out the server's address.
    EXPECT_EQ(
        log.startingWith("[TCGdex] decode-failure"),
        std::vector<std::string>{"[TCGdex] decode-failure path=/v2/en/cards/broken detail=keyNotFound path=.name"});

    // An identifier that cannot make a request path is refused before any request.
    server.clearRequests();
    // As a path segment ".." would climb out of /cards, and an empty identifier would leave no
    // card to name. Both give invalidRequest.
    EXPECT_EQ(providerErrorOf([&] { source.fetchCard(".."); }), CatalogProviderError::invalidRequest());
    EXPECT_EQ(providerErrorOf([&] { source.fetchOwnedCardDocument("", CatalogRequestPriority::background); }),
              CatalogProviderError::invalidRequest());
    EXPECT_TRUE(server.requests().empty());

    // JSON text is UTF-8: other bytes are no document.
    EXPECT_EQ(providerErrorOf([&] { source.fetchCard("latin1"); }).kind(), CatalogProviderError::Kind::decoding);
}

// Shows which simultaneous requests for one card are merged: owned documents with owned documents,
// and card with pricing, but not one group with the other.
TEST_F(TCGdexProviderTest, OwnedCardDocumentsMergeOnlyWithEachOther)
{
    // The 300 ms delay must outlast the start of all the concurrent calls; a call that begins
    // after the answer has arrived has nothing to join.
    server.route("GET", "/v2/en/cards/swsh1-25", json(cardDocument("swsh1-25"), 300ms));
    auto source = provider();
    auto document = std::async(std::launch::async, [&] {
        return source.fetchOwnedCardDocument("swsh1-25", CatalogRequestPriority::background);
    });
    auto pricing = std::async(std::launch::async,
                              [&] { return source.fetchPricing("swsh1-25", CatalogRequestPriority::background); });
    auto sameDocument = std::async(std::launch::async, [&] {
        return source.fetchOwnedCardDocument("swsh1-25", CatalogRequestPriority::background);
    });
    EXPECT_EQ(document.get(), sameDocument.get());
    // The result is not compared, but waiting here ensures that all three calls have ended before
    // the requests are counted.
    pricing.get();
    // Three calls cause two requests: one shared by both owned documents and one for pricing,
    // although it asks for the same path at the same priority.
    EXPECT_EQ(server.requestCount("/v2/en/cards/swsh1-25"), 2U);

    // A card request and a pricing request of one card share their answer.
    server.clearRequests();
    auto card = std::async(std::launch::async, [&] { return source.fetchCard("swsh1-25"); });
    auto cardPricing = std::async(std::launch::async, [&] { return source.fetchPricing("swsh1-25"); });
    card.get();
    cardPricing.get();
    EXPECT_EQ(server.requestCount("/v2/en/cards/swsh1-25"), 1U);
}

TEST_F(TCGdexProviderTest, OwnedCardDocumentAndPricingReadOneAnswer)
{
    // "variants" is an empty object here and null in the "plain" card below, which lets the test
    // tell a reported but empty value from an unreported one.
    const std::string priced = cardDocument("priced", R"(,"variants":{},"updated":"2024-05-01T10:00:00+02:00",
        "pricing":{"tcgplayer":{"unit":"USD","reverse-holofoil":{"marketPrice":2.5}},"cardmarket":null})");
    // The price is the string "1" where a number is expected, so decoding the pricing block fails
    // although the rest of the card is well formed.
    const std::string badPricing =
        cardDocument("bad-pricing", R"(,"pricing":{"tcgplayer":{"normal":{"marketPrice":"1"}}})");
    server.route("GET", "/v2/en/cards/priced", json(priced));
    server.route("GET", "/v2/en/cards/plain", json(cardDocument("plain", R"(,"variants":null,"pricing":null)")));
    server.route("GET", "/v2/en/cards/bad-pricing", json(badPricing));
    server.route("GET", "/v2/en/cards/empty", json(cardDocument("empty", R"(,"pricing":{})")));
    auto source = provider();
    const auto background = CatalogRequestPriority::background;

    const auto document = source.fetchOwnedCardDocument("priced", background);
    // An empty variants object counts as reported; the null of the "plain" card does not.
    EXPECT_TRUE(document.variantsWereReported);
    EXPECT_EQ(document.providerUpdatedAt, "2024-05-01T10:00:00+02:00");
    EXPECT_EQ(document.rawJSON, priced);
    EXPECT_EQ(document.card.rawJSON, priced);
    // The hyphenated key "reverse-holofoil" from the answer is found under "reverseHolofoil" in
    // the snapshot.
    EXPECT_EQ(document.pricing.tcgplayerVariants.at("reverseHolofoil").market, 2.5);
    // The pricing snapshot keeps the whole card document as its raw JSON, not just the pricing
    // part.
    EXPECT_EQ(document.pricing.rawJSON, priced);
    EXPECT_EQ(source.fetchPricing("priced"), document.pricing);

    const auto plain = source.fetchOwnedCardDocument("plain", background);
    EXPECT_FALSE(plain.variantsWereReported);
    EXPECT_FALSE(plain.providerUpdatedAt.has_value());
    // A null pricing block gives a default snapshot without even the raw answer, unlike the empty
    // object tested next.
    EXPECT_EQ(plain.pricing, CatalogRemotePricingSnapshot{});
    EXPECT_EQ(source.fetchPricing("plain"), CatalogRemotePricingSnapshot{});

    // An empty pricing block is mapped: the snapshot keeps the answer and nothing else.
    const auto empty = source.fetchPricing("empty");
    EXPECT_EQ(empty.rawJSON, cardDocument("empty", R"(,"pricing":{})"));
    // The kept raw JSON does not count as content: isEmpty() is true although rawJSON is set.
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.tcgplayerCurrency || empty.cardmarketCurrency);

    // A malformed pricing block fails the whole document without a log line, and the pricing with one.
    const auto ownedFailure = providerErrorOf([&] { source.fetchOwnedCardDocument("bad-pricing", background); });
    EXPECT_EQ(ownedFailure.kind(), CatalogProviderError::Kind::decoding);
    // This must stand before the fetchPricing call, which logs a line with the same prefix.
    EXPECT_TRUE(log.startingWith("[TCGdex] decode-failure").empty());
    EXPECT_EQ(providerErrorOf([&] { source.fetchPricing("bad-pricing"); }).kind(),
              CatalogProviderError::Kind::decoding);
    EXPECT_EQ(log.startingWith("[TCGdex] decode-failure path=/v2/en/cards/bad-pricing detail=").size(), 1U);
}

TEST_F(TCGdexProviderTest, SearchTriesItsListingsInOrderUntilOneFindsCards)
{
    // The counter is atomic because the handler need not run on the test's thread.
    std::atomic<int> calls = 0;
    // The route matches the path without its query string, so this one handler answers every
    // listing: the first with no cards, later ones with two.
    server.route("GET", "/v2/en/cards", [&](const LocalHTTPRequest&) {
        return json(++calls == 1
                        ? "[]"
                        : R"([{"id":"base1-58","localId":58,"name":"Pikachu","image":"https://a.test/en/base/base1/58"},
                                       {"id":"jungle-60","localId":"60","name":"Pikachu"}])");
    });
    // The query's own language wins over that of the provider, which is built for French below,
    // and a limit of 0 is raised to one item per page.
    const CatalogCardSearchQuery query{.language = CatalogLanguage::english,
                                       .name = "Pikachu",
                                       .collectorNumber = "25",
                                       .exactName = true,
                                       .limit = 0};
    const auto cards = provider(CatalogLanguage::french).searchCards(query);

    // Name and number together find nothing, so the number alone is tried. That finds cards, and
    // the name listings that would come next are not sent.
    EXPECT_EQ(targets(), (std::vector<std::string>{
                             "/v2/en/cards?name=Pikachu&localId=25&pagination:itemsPerPage=1",
                             "/v2/en/cards?localId=25&pagination:itemsPerPage=1",
                         }));
    // Both cards are returned although one item per page was requested and neither has the number
    // 25: the answer is not filtered or shortened after it arrives.
    ASSERT_EQ(cards.size(), 2U);
    EXPECT_EQ(cards[0].providerID, "base1-58");
    EXPECT_EQ(cards[0].localID, "58");
    EXPECT_EQ(cards[0].setProviderID, "");
    EXPECT_EQ(cards[0].language, "en");
    EXPECT_FALSE(cards[0].isFullyHydrated);
    EXPECT_FALSE(cards[0].releaseDate.has_value());
    EXPECT_EQ(cards[1].providerID, "jungle-60");
}

TEST_F(TCGdexProviderTest, SearchSendsEveryListingOnlyWhileTheOnesBeforeFoundNothing)
{
    server.route("GET", "/v2/ja/cards", json("[]"));
    auto source = provider();

    const CatalogCardSearchQuery everything{.language = CatalogLanguage::japanese,
                                            .name = "ピカチュウ",
                                            .collectorNumber = "025",
                                            .exactName = true,
                                            .limit = 25};
    EXPECT_TRUE(source.searchCards(everything).empty());
    // With name, number and exactName set there are four listings: name with number, number alone,
    // exact name, plain name. The name is percent-encoded as UTF-8 while the "eq:" prefix stays as
    // it is, and the number keeps its leading zero, 025.
    EXPECT_EQ(targets(), (std::vector<std::string>{
                             "/v2/ja/cards?name=%E3%83%94%E3%82%AB%E3%83%81%E3%83%A5%E3%82%A6&localId=025&"
                             "pagination:itemsPerPage=25",
                             "/v2/ja/cards?localId=025&pagination:itemsPerPage=25",
                             "/v2/ja/cards?name=eq:%E3%83%94%E3%82%AB%E3%83%81%E3%83%A5%E3%82%A6&"
                             "pagination:itemsPerPage=25",
                             "/v2/ja/cards?name=%E3%83%94%E3%82%AB%E3%83%81%E3%83%A5%E3%82%A6&"
                             "pagination:itemsPerPage=25",
                         }));

    // A negative or unset limit also becomes 1. Without a number, or without exactName, the
    // listings that need them drop out, and exactName without a name adds none. With neither name
    // nor number nothing is sent and the result is empty.
    const struct {
        CatalogCardSearchQuery query;
        std::vector<std::string> targets;
    } cases[] = {
        {{.language = CatalogLanguage::japanese, .name = "Mew", .limit = -3},
         {"/v2/ja/cards?name=Mew&pagination:itemsPerPage=1"}},
        {{.language = CatalogLanguage::japanese, .collectorNumber = "7", .exactName = true},
         {"/v2/ja/cards?localId=7&pagination:itemsPerPage=1"}},
        {{.language = CatalogLanguage::japanese, .exactName = true, .limit = 5}, {}},
    };
    for (const auto& testCase : cases) {
        server.clearRequests();
        EXPECT_TRUE(source.searchCards(testCase.query).empty());
        EXPECT_EQ(targets(), testCase.targets);
    }
}

TEST_F(TCGdexProviderTest, SearchEndsAtTheFirstFailureOrCancellation)
{
    auto failing = LocalHTTPResponse::text("", 501);
    server.route("GET", "/v2/en/cards", failing);
    auto source = provider();
    const CatalogCardSearchQuery query{.name = "Pikachu", .collectorNumber = "25", .exactName = true};

    // A failure is not the same as finding nothing. The 501 is thrown at once, without a retry and
    // without trying the remaining listings, so a single request is recorded.
    EXPECT_EQ(providerErrorOf([&] { source.searchCards(query); }), CatalogProviderError::server(501));
    EXPECT_EQ(server.requests().size(), 1U);

    server.clearRequests();
    CancellationToken cancelled;
    cancelled.cancel();
    // The token is cancelled before the call, so the search throws CancellationError, not a
    // provider error, and sends nothing.
    EXPECT_THROW(source.searchCards(query, cancelled), CancellationError);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(TCGdexProviderTest, SyncMetricsComeFromTheSharedScheduler)
{
    // The counter sits behind a shared_ptr so that the closure stays copyable; an atomic held by
    // value would prevent that. The first request draws a 503 and the retry gets the card.
    server.route("GET", "/v2/en/cards/swsh1-1",
                 [&, calls = std::make_shared<std::atomic<int>>(0)](const LocalHTTPRequest&) {
                     return ++*calls == 1 ? LocalHTTPResponse::text("", 503) : json(cardDocument("swsh1-1"));
                 });
    auto source = provider();
    // A copied provider uses the same scheduler, so the session begun through `source` also counts
    // the fetch made through `copy`.
    auto copy = source;
    source.beginCatalogSyncSession();
    copy.fetchCard("swsh1-1");

    // One fetch makes two attempts, the 503 and then the card. Both are included in
    // successfulRequests, and the second also counts as a retry.
    EXPECT_EQ(source.currentSyncMetrics(), (CatalogProviderSyncMetrics{.successfulRequests = 2, .retries = 1}));
    EXPECT_EQ(source.currentMetrics().retries, 1);
    EXPECT_TRUE(source.currentMetricsSummary().starts_with("[TCGdex] Request metrics"));
    source.logSyncMetrics();
    EXPECT_EQ(log.startingWith("[TCGdex] Sync metrics").size(), 1U);
}

TEST_F(TCGdexProviderTest, DescribesItselfFromItsLanguage)
{
    // The language is given as text here; surrounding spaces and letter case do not matter, so "
    // FR " is read as French.
    const TCGdexProvider french(" FR ", TCGdexHTTPClient(configuration()));
    EXPECT_EQ(french.catalogLanguage(), CatalogLanguage::french);
    EXPECT_EQ(french.language(), "fr");
    EXPECT_EQ(french.sourceName(), "tcgdex");
    // This constructor receives no configuration for the provider, which reports the default one
    // even though its client was built with the test server's.
    EXPECT_EQ(french.configuration(), TCGdexConfiguration::defaultConfiguration());
    EXPECT_EQ(french.capabilities(), CatalogProviderCapabilities::tcgdex());
    // The series is the path segment after the language, "swsh" in en/swsh/swsh3/136. The address
    // may be in another language than the provider's.
    EXPECT_EQ(french.inferredSeriesProviderID("https://assets.tcgdex.net/en/swsh/swsh3/136/high.webp"), "swsh");
}

} // namespace
} // namespace tessavane
