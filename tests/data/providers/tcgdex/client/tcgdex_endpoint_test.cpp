/*
 * Pins the text rules for URLs: how API requests are spelled, which picture file belongs to an
 * artwork kind, and which picture URLs lie below a configured asset root. The three parts report
 * bad input differently. Endpoints throw a CatalogProviderError, image resolution hands unusable
 * text back unchanged, and the asset root answers with false or an empty optional.
 */
#include "data/providers/tcgdex/client/tcgdex_asset_root.h"
#include "data/providers/tcgdex/client/tcgdex_endpoint.h"
#include "data/providers/tcgdex/client/tcgdex_image_url.h"
#include "models/catalog_ingest/catalog_provider_error.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Resource = TCGdexEndpoint::TaxonomyResource;

TEST(TCGdexEndpointTest, BuildsRequestURLsWithOneSegmentPerIdentifier)
{
    // Identifiers are passed raw and percent-encoded as UTF-8 bytes: "a/b" stays one segment as
    // a%2Fb, and "Ü" becomes the two bytes %C3%9C. A "%" is itself encoded to %25, so an
    // identifier that was already encoded would be encoded twice.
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
        // A base with a trailing slash must give the same URL, without a doubled slash before the
        // language.
        EXPECT_EQ(endpoint.url("https://h/v2/"), expected);
    }
}

TEST(TCGdexEndpointTest, RefusesIdentifiersThatLeaveTheirSegmentAndBasesThatAreNoURL)
{
    // Encoding cannot help with these three. An empty identifier would address the list instead of
    // one record, and "." and ".." are path steps that URL normalization removes. The check is on
    // the whole segment, so "..a" is accepted below.
    for (const std::string id : {"", ".", ".."}) {
        EXPECT_THROW(TCGdexEndpoint::card(id, CatalogLanguage::english).url("https://h/v2"), CatalogProviderError)
            << id;
        EXPECT_THROW(TCGdexEndpoint::set(id, CatalogLanguage::english).url("https://h/v2"), CatalogProviderError) << id;
    }
    EXPECT_EQ(TCGdexEndpoint::card("..a", CatalogLanguage::english).url("https://h/v2"), "https://h/v2/en/cards/..a");
    // The base has no scheme, so it is refused even though the endpoint itself is valid.
    EXPECT_THROW(TCGdexEndpoint::sets(CatalogLanguage::english).url("h/v2"), CatalogProviderError);
}

TEST(TCGdexEndpointTest, QueryItemsKeepTheirOrderAndEscapeSeparators)
{
    const auto endpoint = TCGdexEndpoint::cards(CatalogLanguage::english);
    // An empty list of query items must not leave a bare "?" at the end.
    EXPECT_EQ(endpoint.url("https://h/v2", {}), "https://h/v2/en/cards");
    // The colon stays literal in names and values, while the space and "&" are escaped. An
    // unescaped "&" would end the value after "Pikachu " and start a new item.
    EXPECT_EQ(endpoint.url("https://h/v2",
                           {{"name", "eq:Pikachu & Co"}, {"localId", "25"}, {"pagination:itemsPerPage", "1"}}),
              "https://h/v2/en/cards?name=eq:Pikachu%20%26%20Co&localId=25&pagination:itemsPerPage=1");
}

TEST(TCGdexEndpointTest, TaxonomyResourcesReadOnlyTheirExactNames)
{
    // The size is asserted before front() and back(), which are undefined on an empty container.
    // Adding a resource means updating this count and, if it goes at either end, the checks below.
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
    // For cards, a trailing high.webp or low.webp is swapped for the file of the requested kind,
    // while another .webp name or a form such as "high.webp/" is kept as given. For set and series
    // pictures ".png" is appended after a trailing slash is dropped. "logo.webp" keeps its
    // extension, but "sym.PNG" does not count as having one.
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
    // A missing base is a normal case and gives a reference without any picture, not an error.
    EXPECT_EQ(TCGdexImageURL::reference(std::nullopt), CatalogArtworkReference());
    const auto reference = TCGdexImageURL::reference(card);
    EXPECT_EQ(reference.small, card + "/low.webp");
    EXPECT_EQ(reference.large, card + "/high.webp");
    const auto setArtwork = TCGdexImageURL::setArtwork(std::nullopt, std::string("https://a/sym"));
    EXPECT_EQ(setArtwork.symbol, "https://a/sym.png");
    // Each optional converts to bool inside the condition, so one check proves that all three
    // other pictures are absent.
    EXPECT_FALSE(setArtwork.logo || setArtwork.small || setArtwork.large);
}

TEST(TCGdexAssetRootTest, ContainsOnlyURLsOfItsOriginBelowItsPath)
{
    // The trailing slash is dropped from the stored text, yet containment still works on whole
    // path segments, as "/mirrored" shows below.
    const auto root = TCGdexAssetRoot::parse("http://127.0.0.1:8081/mirror/");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(), "http://127.0.0.1:8081/mirror");
    // The scheme is compared without regard to case, but scheme, host, port and path must all
    // agree. A missing port means 80 for http and so differs from 8081. The root directory itself
    // is not contained, and dot segments are refused even when written as %2E%2e.
    const std::vector<std::pair<std::string, bool>> cases{
        {"http://127.0.0.1:8081/mirror/en/sv/sv03/125/high.webp", true},
        {"HTTP://127.0.0.1:8081/mirror/x.png", true},
        {"http://127.0.0.1:9999/mirror/x.png", false},
        {"http://127.0.0.1/mirror/x.png", false},
        {"https://127.0.0.1:8081/mirror/x.png", false},
        {"http://127.0.0.1:8081/other/x.png", false},
        {"http://127.0.0.1:8081/mirrored/x.png", false},
        {"http://127.0.0.1:8081/mirror/", false},
        {"http://127.0.0.1:8081/mirror/../secret", false},
        {"http://127.0.0.1:8081/mirror/%2E%2e/secret", false},
        {"http://user@127.0.0.1:8081/mirror/x.png", false},
        {"file:///mirror/x.png", false},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(root->contains(url), expected) << url;
    }
    const auto publicRoot = TCGdexAssetRoot::parse("https://assets.tcgdex.net");
    ASSERT_TRUE(publicRoot);
    // 443 is the default port of https, so naming it changes nothing, whereas 8443 is another
    // origin. A subdomain is another host too.
    EXPECT_TRUE(publicRoot->contains("https://assets.tcgdex.net:443/en/base/base1/4/high.webp"));
    EXPECT_FALSE(publicRoot->contains("https://assets.tcgdex.net:8443/en/base/base1/4/high.webp"));
    EXPECT_FALSE(publicRoot->contains("https://cdn.assets.tcgdex.net/en/base/base1/4/high.webp"));
    // A root is refused for a scheme such as ftp, for a query or fragment, for dot segments in its
    // path and for text that is no URL.
    for (const std::string refused : {"ftp://h/x", "https://h/x?y#z", "https://h/a/../b", "not a url"}) {
        EXPECT_FALSE(TCGdexAssetRoot::parse(refused)) << refused;
    }
}

TEST(TCGdexAssetRootTest, PlacesAPictureOfAnyOriginOnTheRoot)
{
    const auto root = TCGdexAssetRoot::parse("http://127.0.0.1:8081/mirror");
    ASSERT_TRUE(root);
    // The path of a picture from another origin is appended to the root's path, and a query is
    // kept. A path that already starts with /mirror is not prefixed twice. A URL on the root's own
    // origin but outside its path gives nothing instead of being moved, and so do an empty path,
    // dot segments and a data URL.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"http://127.0.0.1:9999/en/sv/sv03/125", "http://127.0.0.1:8081/mirror/en/sv/sv03/125"},
        {"https://assets.tcgdex.net/mirror/en/sv/sv03/125?v=2", "http://127.0.0.1:8081/mirror/en/sv/sv03/125?v=2"},
        {"http://127.0.0.1:8081/mirror/en/base/base1/4", "http://127.0.0.1:8081/mirror/en/base/base1/4"},
        {"http://127.0.0.1:8081/api/v2/en/cards", std::nullopt},
        {"https://elsewhere.example/en/../../etc/passwd", std::nullopt},
        {"https://elsewhere.example/", std::nullopt},
        {"data:image/png;base64,AAAA", std::nullopt},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(root->placed(url), expected) << url;
    }
}

} // namespace
} // namespace tessavane
