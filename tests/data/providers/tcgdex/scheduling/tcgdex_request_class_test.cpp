/*
 * Checks how request paths and URLs are sorted into classes, and how those classes map to spacing
 * lanes, metric names and labels. Plain paths are tried first, then full URLs, then the URLs that
 * the endpoints build themselves. The last of these ties two pieces of code together: the class an
 * endpoint claims and the class read back from its URL must agree.
 */
#include "data/providers/tcgdex/client/tcgdex_endpoint.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_class.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(TCGdexRequestClassifierTest, ClassifiesPathsByTheirResource)
{
    // Letter case, doubled slashes and a trailing slash do not matter, and the version part may be
    // missing. The resource name has to stand right after the language position, so
    // /v2/en/foo/cards is other. That position is not checked for a real language, so /api/sets is
    // still a set list. An id after sets turns the list into a detail, while cards stay one class
    // with or without an id.
    const std::vector<std::pair<std::string, TCGdexRequestClass>> cases{
        {"/v2/en/cards/swsh1-1", TCGdexRequestClass::card},
        {"/v2/en/cards", TCGdexRequestClass::card},
        {"/v2/fr/sets", TCGdexRequestClass::setList},
        {"/v2/fr/sets/sv01", TCGdexRequestClass::setDetail},
        {"/v2/fr/sets/", TCGdexRequestClass::setList},
        {"/V2/EN/SETS/SV1", TCGdexRequestClass::setDetail},
        {"/v2/en/series/swsh", TCGdexRequestClass::series},
        {"/v2/en/types/fire", TCGdexRequestClass::taxonomy},
        {"/v2/en/dex-ids", TCGdexRequestClass::taxonomy},
        {"/v2/en/foo/cards", TCGdexRequestClass::other},
        {"/v2/en", TCGdexRequestClass::other},
        {"/en/cards/base1-4", TCGdexRequestClass::card},
        {"/api/sets", TCGdexRequestClass::setList},
        {"//v2//de//cards//x", TCGdexRequestClass::card},
        {"/en/swsh/swsh1/25/high.webp", TCGdexRequestClass::other},
        {"/", TCGdexRequestClass::other},
        {"", TCGdexRequestClass::other},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(TCGdexRequestClassifier::classify(path), expected) << path;
    }
}

TEST(TCGdexRequestClassifierTest, ReadsOnlyThePathOfAURL)
{
    EXPECT_EQ(TCGdexRequestClassifier::classifyURL("https://h.test/v2/en/cards?name=eq%3APikachu&localId=25"),
              TCGdexRequestClass::card);
    // Both the host and the fragment contain a resource name here, but only the path /x counts.
    EXPECT_EQ(TCGdexRequestClassifier::classifyURL("https://sets.test/x#cards"), TCGdexRequestClass::other);
}

TEST(TCGdexRequestClassifierTest, EveryEndpointClassifiesToItsOwnClass)
{
    std::vector<TCGdexEndpoint> endpoints{
        TCGdexEndpoint::series(CatalogLanguage::english),
        TCGdexEndpoint::sets(CatalogLanguage::french),
        TCGdexEndpoint::set("sv01", CatalogLanguage::german),
        TCGdexEndpoint::cards(CatalogLanguage::japanese),
        TCGdexEndpoint::card("swsh1-1", CatalogLanguage::chineseTraditional),
    };
    // Takes the resources from the endpoint's own list, so one added there is tested without a
    // change here.
    for (const auto resource : TCGdexEndpoint::allTaxonomyResources()) {
        endpoints.push_back(TCGdexEndpoint::taxonomy(resource, CatalogLanguage::english));
    }
    for (const auto& endpoint : endpoints) {
        // The base already ends in the version part, as the paths in the first table do.
        const auto url = endpoint.url("https://api.example.test/v2");
        EXPECT_EQ(TCGdexRequestClassifier::classifyURL(url), endpoint.requestClass()) << url;
    }
}

TEST(TCGdexRequestClassTest, BothSetClassesShareOneLaneKeyAndLabel)
{
    // The two classes share lane, metric name and label, yet their raw values must differ, or the
    // round trip in the last check could not return the class it started from.
    for (const auto requestClass : {TCGdexRequestClass::setList, TCGdexRequestClass::setDetail}) {
        EXPECT_EQ(spacingLane(requestClass), TCGdexSpacingLane::set);
        EXPECT_EQ(metricsName(requestClass), "sets");
        EXPECT_EQ(inspectorLabel(requestClass), "Set");
        EXPECT_EQ(tcgdexRequestClassFromRawValue(rawValue(requestClass)), requestClass);
    }
    EXPECT_EQ(metricsName(TCGdexSpacingLane::card), "cards");
    // Raw values are matched with their exact case, and the metric name "sets" is not accepted as
    // the raw value of a lane.
    EXPECT_EQ(tcgdexRequestClassFromRawValue("SetList"), std::nullopt);
    EXPECT_EQ(tcgdexSpacingLaneFromRawValue("sets"), std::nullopt);
}

} // namespace
} // namespace tessavane
