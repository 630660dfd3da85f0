/*
 * Checks the ingest records for cards and sets together with the artwork and type values they rely
 * on. Both records fill in an artwork reference from their plain address fields unless the caller
 * passes one, in which case that one is used unchanged. The remaining tests cover comparison, the
 * choice of a card's base picture, the text form of artwork kinds and the display order of types.
 */
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/catalog_ingest/catalog_ingest_set.h"
#include "models/catalog_ingest/catalog_taxonomy.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CatalogIngestCardTest, ArtworkDefaultsToImageAddressAsLargePicture)
{
    const CatalogIngestCard withImage({.providerID = "sv1-1", .imageURL = "https://assets.tcgdex.net/en/sv/sv1/1"});
    // Only the large slot is filled from the image address; the small one stays absent.
    EXPECT_EQ(withImage.artwork, CatalogArtworkReference{.large = "https://assets.tcgdex.net/en/sv/sv1/1"});

    const CatalogIngestCard withoutImage({.providerID = "sv1-1"});
    EXPECT_EQ(withoutImage.artwork, CatalogArtworkReference{});

    const CatalogArtworkReference given{.small = "s", .large = "l"};
    const CatalogIngestCard withArtwork({.providerID = "sv1-1", .imageURL = "other"}, given);
    // A given reference replaces the default entirely and is not merged with it: large stays "l"
    // although an image address is present, and that address is still kept in its own field.
    EXPECT_EQ(withArtwork.artwork, given);
    EXPECT_EQ(withArtwork.imageURL, "other");
}

TEST(CatalogIngestCardTest, EqualityCoversTheArtwork)
{
    const CatalogIngestCard card({.providerID = "sv1-1"});
    CatalogIngestCard other = card;
    other.artwork.small = "s";
    // The copy differs only in artwork, so equality must include it; otherwise a change of
    // pictures alone would look like no change.
    EXPECT_NE(card, other);
}

TEST(CatalogIngestSetTest, ArtworkDefaultsToLogoAndSymbol)
{
    const CatalogIngestSet built({.providerID = "sv1", .logoURL = "logo", .symbolURL = "symbol"});
    // The extra parentheses are required: the preprocessor does not treat braces as grouping, so
    // the comma between the two fields would split the macro argument.
    EXPECT_EQ(built.artwork, (CatalogArtworkReference{.logo = "logo", .symbol = "symbol"}));

    const CatalogArtworkReference given{.logo = "another"};
    const CatalogIngestSet withArtwork({.providerID = "sv1", .logoURL = "logo"}, given);
    // The logo address is set but does not override the given reference.
    EXPECT_EQ(withArtwork.artwork, given);
}

TEST(CatalogArtworkReferenceTest, CardBasePrefersLarge)
{
    EXPECT_EQ((CatalogArtworkReference{.small = "s"}.cardBase()), "s");
    EXPECT_EQ((CatalogArtworkReference{.small = "s", .large = "l"}.cardBase()), "l");
    EXPECT_EQ(CatalogArtworkReference{}.cardBase(), std::nullopt);
}

TEST(CatalogArtworkKindTest, TextsRoundTripAndAreCaseSensitive)
{
    // A kind added to the enum has to be added here as well, since the loop covers just the values
    // listed.
    for (const auto kind : {CatalogArtworkKind::cardSmall, CatalogArtworkKind::cardLarge, CatalogArtworkKind::setLogo,
                            CatalogArtworkKind::setSymbol, CatalogArtworkKind::seriesLogo}) {
        EXPECT_EQ(catalogArtworkKindFromString(toString(kind)), kind);
    }
    EXPECT_EQ(catalogArtworkKindFromString("SetLogo"), std::nullopt);
}

// Known type names have fixed positions, and anything else gets 1000, which sorts it after them.
// The name must match exactly: lowercase "grass", " Fire" with a leading space and a translated
// name all count as unknown.
TEST(CatalogTypeDisplayTest, OrderIsExactWheelPosition)
{
    struct Case {
        std::string_view name;
        int order;
    };
    const Case cases[] = {{"Grass", 1},    {"Fire", 2},     {"Lightning", 4}, {"Dragon", 10}, {"Colorless", 11},
                          {"grass", 1000}, {" Fire", 1000}, {"", 1000},       {"Feuer", 1000}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(CatalogTypeDisplay::order(testCase.name), testCase.order) << testCase.name;
    }
}

} // namespace
} // namespace tessavane
