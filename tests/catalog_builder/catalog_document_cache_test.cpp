/*
 * Checks how a document's URL becomes a relative file path, and that two documents written to a
 * cache in a temporary folder come back under their own URLs.
 */
#include "catalog_builder/catalog_document_cache.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

TEST(CatalogDocumentCacheTest, KeepsEachDocumentUnderItsURLPath)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"https://api.tcgdex.net/v2/en/sets", "v2/en/sets.json"},
        {"https://api.tcgdex.net/v2/en/sets/sv1", "v2/en/sets/sv1.json"},
        {"http://127.0.0.1:8080/v2/en/cards/swsh3.5-1?x=1", "v2/en/cards/swsh3.5-1.json"},
        {"https://api.tcgdex.net/v2/en/cards/a%2F..%2Fb", "v2/en/cards/a%2F..%2Fb.json"},
    };
    for (const auto& [url, path] : cases) {
        EXPECT_EQ(CatalogDocumentCache::relativePath(url), std::filesystem::path(path)) << url;
    }
    // A missing path, an empty segment, a ".." segment and a trailing slash must each throw.
    for (const auto* url : {"https://api.tcgdex.net", "https://api.tcgdex.net/v2//sets",
                            "https://api.tcgdex.net/v2/../sets", "https://api.tcgdex.net/v2/en/"}) {
        EXPECT_THROW(CatalogDocumentCache::relativePath(url), std::invalid_argument) << url;
    }
}

TEST(CatalogDocumentCacheTest, ReadsBackWhatItWrote)
{
    testing::TemporaryDirectory folder;
    CatalogDocumentCache cache(folder.path() / "cache");
    const std::string list = "https://api.tcgdex.net/v2/en/sets";
    const std::string set = "https://api.tcgdex.net/v2/en/sets/sv1";
    EXPECT_FALSE(cache.read(set));
    // The folder "sets" and the file "sets.json" have to live side by side.
    cache.write(set, R"({"id":"sv1"})");
    cache.write(list, "[]");
    EXPECT_EQ(cache.read(set), R"({"id":"sv1"})");
    EXPECT_EQ(cache.read(list), "[]");
}

} // namespace
} // namespace tessavane
