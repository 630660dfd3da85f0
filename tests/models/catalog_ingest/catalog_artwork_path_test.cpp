/*
 * Checks that a series identifier is taken from the path of an artwork address, and that an
 * address of any other shape gives no value instead of a guess.
 */
#include "models/catalog_ingest/catalog_artwork_path.h"

#include <gtest/gtest.h>

namespace tessavane::catalog_provider {
namespace {

TEST(CatalogArtworkPathTest, SeriesIDFromRemoteURL)
{
    struct Case {
        std::optional<std::string_view> url;
        std::optional<std::string> expected;
    };
    // The identifier is the segment after "en" or "univ", and further segments must follow it.
    // Doubled slashes are ignored, and the segment is percent-decoded and trimmed, so "%20me%20"
    // gives "me" while "%20" alone gives nothing. Slashes inside a query do not count as path
    // segments, and a raw space or a malformed escape rejects the address.
    const Case cases[] = {
        {"https://assets.tcgdex.net/en/swsh/swsh3/logo", "swsh"},
        {"https://assets.tcgdex.net/univ/xy/xy1/symbol", "xy"},
        {"https://assets.tcgdex.net//en//sv//sv1/logo.png?x=1", "sv"},
        {"https://assets.tcgdex.net/en/%20me%20/me1/logo", "me"},
        {"/en/swsh/swsh3/logo", "swsh"},
        {"https://assets.tcgdex.net/zh-tw/swsh/swsh3/logo", std::nullopt},
        {"https://assets.tcgdex.net/en/swsh", std::nullopt},
        {"https://assets.tcgdex.net/en/%20/swsh3/logo", std::nullopt},
        {"https://assets.tcgdex.net/en/swsh?path=/a/b/c", std::nullopt},
        {"https://assets.tcgdex.net/en/sw sh/swsh3/logo", std::nullopt},
        {"https://assets.tcgdex.net/en/%zz/swsh3/logo", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.url.value_or("<none>"));
        EXPECT_EQ(CatalogArtworkPath::seriesID(testCase.url), testCase.expected);
    }
}

} // namespace
} // namespace tessavane::catalog_provider
