/*
 * Checks both directions of the artwork path scheme: building relative paths from ids and image
 * kinds, and parsing card paths back into them. Building also covers sets and series, while
 * parsing refuses anything that is not a card's small or large image. The two directions meet in a
 * round trip at the end.
 */
#include "models/artwork/catalog_artwork_path.h"
#include "models/catalog/catalog_artwork_paths.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// An empty expected value means the path must be refused.
struct ParseCase {
    const char* path;
    std::optional<CatalogArtworkPath::CardArtwork> expected;
};

TEST(ArtworkPathSchemeTest, ParsesOnlyTheTwoCardArtworkForms)
{
    using CA = CatalogArtworkPath::CardArtwork;
    // Leading, doubled and trailing slashes are tolerated because empty segments do not count.
    // Everything else is exact: folder names are case-sensitive, the id must start with "card.",
    // the file must be one of two names, and no segment may be missing or added.
    const ParseCase cases[] = {
        {"Images/Cards/card.tcgdex.sv1-1/small.webp", CA{CardID("card.tcgdex.sv1-1"), ImageKind::cardSmall}},
        {"/Images/Cards/card.tcgdex.sv1-1//large.webp/", CA{CardID("card.tcgdex.sv1-1"), ImageKind::cardLarge}},
        {"Images/Cards/card.user.abc/large.webp", CA{CardID("card.user.abc"), ImageKind::cardLarge}},
        {"images/Cards/card.tcgdex.sv1-1/large.webp", std::nullopt},
        {"Images/cards/card.tcgdex.sv1-1/large.webp", std::nullopt},
        {"Images/Cards/tcgdex.sv1-1/large.webp", std::nullopt},
        {"Images/Cards/card.tcgdex.sv1-1/thumb.webp", std::nullopt},
        {"Images/Cards/card.tcgdex.sv1-1/extra/large.webp", std::nullopt},
        {"Images/Cards/card.tcgdex.sv1-1", std::nullopt},
        {"Images/Sets/x/logo.png", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CatalogArtworkPath::parse(testCase.path), testCase.expected) << testCase.path;
    }
}

TEST(ArtworkPathSchemeTest, BuildsCardSetAndSeriesPaths)
{
    EXPECT_EQ(CatalogArtworkPaths::relativePath(CardID("X"), ImageKind::cardSmall), "Images/Cards/X/small.webp");
    // A kind that does not suit the owner gets a default instead of an error: the large image for
    // a card, the logo for a set.
    EXPECT_EQ(CatalogArtworkPaths::relativePath(CardID("X"), ImageKind::setLogo), "Images/Cards/X/large.webp");
    EXPECT_EQ(CatalogArtworkPaths::relativePath(SetID("s"), ImageKind::setSymbol), "Images/Sets/s/symbol.png");
    EXPECT_EQ(CatalogArtworkPaths::relativePath(SetID("s"), ImageKind::cardSmall), "Images/Sets/s/logo.png");
    EXPECT_EQ(CatalogArtworkPaths::seriesLogoPath(SeriesID("swsh")), "Images/Series/swsh/logo.png");
    // Built paths read back as what they were built from.
    const auto parsed =
        CatalogArtworkPath::parse(CatalogArtworkPaths::relativePath(CardID("card.a"), ImageKind::cardLarge));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->cardID, CardID("card.a"));
}

} // namespace
} // namespace tessavane
