/*
 * Checks the URLs built for TCGdex: request URLs from an endpoint and a base, picture URLs from an
 * asset base and an artwork kind, and the decision whether a URL belongs to the asset host. The
 * tests compare complete strings and make no network request. An endpoint holds the resource and
 * language and gets its base only when url is called, so one endpoint can be tried against several
 * bases.
 */
#include "domain/models/catalog_ingest/catalog_provider_error.h"
#include "packages/tcgdex_provider/client/tcgdex_endpoint.h"
#include "packages/tcgdex_provider/client/tcgdex_image_url.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Resource = TCGdexEndpoint::TaxonomyResource;

TEST(TCGdexEndpointTest, BuildsRequestURLsWithOneSegmentPerIdentifier)
{
    // An identifier must fill exactly one path segment, so characters that would end or split it
    // are percent-encoded: a/b becomes a%2Fb and x#y becomes x%23y. A literal percent sign is
    // encoded too, and Ü goes out as its two UTF-8 bytes.
    const std::vector<std::pair<TCGdexEndpoint, std::string>> cases{
        {TCGdexEndpoint::card("swsh3-136", CatalogLanguage::english), "https://h/v2/en/cards/swsh3-136"},
        {TCGdexEndpoint::sets(CatalogLanguage::french), "https://h/v2/fr/sets"},
        {TCGdexEndpoint::set("sv01", CatalogLanguage::chineseTraditional), "https://h/v2/zh-tw/sets/sv01"},
        {TCGdexEndpoint::series(CatalogLanguage::german), "https://h/v2/de/series"},
        {TCGdexEndpoint::taxonomy(Resource::regulationMarks, CatalogLanguage::english),
         "https://h/v2/en/regulation-marks"},
        {TCGdexEndpoint::taxonomy(Resource::dexIDs, CatalogLanguage::english), "https://h/v2/en/dex-ids"},
        {TCGdexEndpoint::card("a b?c%", CatalogLanguage::english), "https://h/v2/en/cards/a%20b%3Fc%25"},
        {TCGdexEndpoint::card("a/b", CatalogLanguage::english), "https://h/v2/en/cards/a%2Fb"},
        {TCGdexEndpoint::card("x#y", CatalogLanguage::english), "https://h/v2/en/cards/x%23y"},
        {TCGdexEndpoint::card("Ü-1", CatalogLanguage::english), "https://h/v2/en/cards/%C3%9C-1"},
    };
    for (const auto& [endpoint, expected] : cases) {
        EXPECT_EQ(endpoint.url("https://h/v2"), expected);
        // A trailing slash on the base must not lead to a double slash before the version's next
        // segment.
        EXPECT_EQ(endpoint.url("https://h/v2/"), expected);
    }
}

TEST(TCGdexEndpointTest, RefusesIdentifiersThatLeaveTheirSegmentAndBasesThatAreNoURL)
{
    // An empty identifier would turn a request for one card into the path of the list, and a dot
    // segment would be resolved away and address another resource. Percent-encoding does not help
    // with either, so they are refused.
    for (const std::string id : {"", ".", ".."}) {
        EXPECT_THROW(TCGdexEndpoint::card(id, CatalogLanguage::english).url("https://h/v2"), CatalogProviderError)
            << id;
        EXPECT_THROW(TCGdexEndpoint::set(id, CatalogLanguage::english).url("https://h/v2"), CatalogProviderError) << id;
    }
    // Only a segment made up wholly of one or two dots is refused; a longer name may start with
    // them.
    EXPECT_EQ(TCGdexEndpoint::card("..a", CatalogLanguage::english).url("https://h/v2"), "https://h/v2/en/cards/..a");
    EXPECT_THROW(TCGdexEndpoint::sets(CatalogLanguage::english).url("h/v2"), CatalogProviderError);
}

TEST(TCGdexEndpointTest, QueryItemsKeepTheirOrderAndEscapeSeparators)
{
    const auto endpoint = TCGdexEndpoint::cards(CatalogLanguage::english);
    EXPECT_EQ(endpoint.url("https://h/v2", {}), "https://h/v2/en/cards");
    // The & inside the value is escaped so that it does not start a new item, and a space becomes
    // %20, not a plus sign. Colons stay as they are in names and values.
    EXPECT_EQ(endpoint.url("https://h/v2",
                           {{"name", "eq:Pikachu & Co"}, {"localId", "25"}, {"pagination:itemsPerPage", "1"}}),
              "https://h/v2/en/cards?name=eq:Pikachu%20%26%20Co&localId=25&pagination:itemsPerPage=1");
}

TEST(TCGdexEndpointTest, TaxonomyResourcesReadOnlyTheirExactNames)
{
    // An assertion that ends the test, because front and back must not be called on an empty list.
    ASSERT_EQ(TCGdexEndpoint::allTaxonomyResources().size(), 13U);
    EXPECT_EQ(TCGdexEndpoint::allTaxonomyResources().front(), Resource::types);
    EXPECT_EQ(TCGdexEndpoint::allTaxonomyResources().back(), Resource::variants);
    EXPECT_EQ(TCGdexEndpoint::taxonomyResourceFromRawValue("trainer-types"), Resource::trainerTypes);
    EXPECT_EQ(TCGdexEndpoint::taxonomyResourceFromRawValue("Types"), std::nullopt);
}

TEST(TCGdexImageURLTest, ResolvesPictureFilesOfEachKind)
{
    const std::string card = "https://assets.tcgdex.net/en/swsh/swsh3/136";
    struct Case {
        std::string base;
        CatalogArtworkKind kind;
        std::string expected;
    };
    // Card pictures end in a quality file: a base already ending in high.webp or low.webp has that
    // name replaced to suit the kind, while other.webp is left alone. One trailing slash is
    // dropped before a name or extension is added. Set and series pictures without an extension
    // get .png, and a .webp logo stays as it is. Text that is no URL comes back unchanged.
    const std::vector<Case> cases{
        {card, CatalogArtworkKind::cardLarge, card + "/high.webp"},
        {card, CatalogArtworkKind::cardSmall, card + "/low.webp"},
        {card + "/", CatalogArtworkKind::cardLarge, card + "/high.webp"},
        {card + "/low.webp", CatalogArtworkKind::cardLarge, card + "/high.webp"},
        {card + "/high.webp", CatalogArtworkKind::cardSmall, card + "/low.webp"},
        {card + "/high.webp/", CatalogArtworkKind::cardLarge, card + "/high.webp/"},
        {card + "/other.webp", CatalogArtworkKind::cardSmall, card + "/other.webp"},
        {"https://a/univ/sym", CatalogArtworkKind::setSymbol, "https://a/univ/sym.png"},
        {"https://a/univ/sym.PNG", CatalogArtworkKind::setSymbol, "https://a/univ/sym.PNG.png"},
        {"https://a/univ/logo.webp", CatalogArtworkKind::setLogo, "https://a/univ/logo.webp"},
        {"https://a/series/swsh/", CatalogArtworkKind::seriesLogo, "https://a/series/swsh.png"},
        {"no url", CatalogArtworkKind::cardLarge, "no url"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(TCGdexImageURL::resolved(entry.base, entry.kind), entry.expected) << entry.base;
    }
    EXPECT_EQ(TCGdexImageURL::reference(std::nullopt), CatalogArtworkReference());
    const auto reference = TCGdexImageURL::reference(card);
    EXPECT_EQ(reference.small, card + "/low.webp");
    EXPECT_EQ(reference.large, card + "/high.webp");
    // The first base is for the logo and the second for the symbol. A missing base leaves its
    // field empty, and the card sizes stay unset for a set.
    const auto setArtwork = TCGdexImageURL::setArtwork(std::nullopt, std::string("https://a/sym"));
    EXPECT_EQ(setArtwork.symbol, "https://a/sym.png");
    EXPECT_FALSE(setArtwork.logo || setArtwork.small || setArtwork.large);
}

TEST(TCGdexImageURLTest, AssetHostIsTheConfiguredHostOrASubdomainOfIt)
{
    // The parsed host decides, without regard to capitals or port. A subdomain must be set off by
    // a dot, so cdn.assets.example.test passes and evilassets.example.test does not. The host
    // begins after the @ of a user part, and the expected name appearing in the path counts for
    // nothing. A file URL or a text without a scheme is refused.
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://assets.example.test/en/swsh/swsh1/1/high.webp", true},
        {"https://ASSETS.EXAMPLE.TEST/x.png", true},
        {"https://cdn.assets.example.test/x.png", true},
        {"https://assets.example.test:8443/x.png", true},
        {"https://assets.example.attacker.test/x.png", false},
        {"https://evilassets.example.test/x.png", false},
        {"https://assets.example.test.attacker.test/x.png", false},
        {"https://user@attacker.test/assets.example.test", false},
        {"file:///assets.example.test/x.png", false},
        {"assets.example.test/x.png", false},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(TCGdexImageURL::isTCGdexAssetHost(url, "assets.example.test"), expected) << url;
    }
    // Without a second argument the check uses its default host, again ignoring capitals.
    EXPECT_TRUE(TCGdexImageURL::isTCGdexAssetHost("https://Assets.TCGdex.net/en/base/base1/4"));
}

} // namespace
} // namespace tessavane
