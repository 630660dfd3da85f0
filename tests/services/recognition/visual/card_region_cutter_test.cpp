/*
 * Checks which regions the visual comparison cuts out of a card picture and that the layout
 * follows the card's supertype and era. The cutter is a callable that takes a decoded picture with
 * series, set and optional supertype, and returns the encoded regions as optionals. One test
 * compares two supertypes on the same picture; the other holds the cutter against the full
 * extraction, since prints from both are compared with each other.
 */
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_layout_profile.h"
#include "services/recognition/image_processing/card_region_extractor.h"
#include "services/recognition/visual/card_region_cutter.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_design.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CardRegionCutterTest, CutsByTheLayoutOfTheCardsSupertypeAndEra)
{
    const auto picture = PlatformImageCodec::orientedImage(catalogPicture(renderedCardDesign(3)));
    ASSERT_TRUE(picture);
    const auto cut = cardLayoutRegionCutter();

    const auto pokemon = cut(*picture, "Scarlet & Violet", "Paldea Evolved", std::string("Pokémon"));
    EXPECT_TRUE(pokemon.header && pokemon.artwork && pokemon.footer && pokemon.symbol);

    const auto trainer = cut(*picture, "Scarlet & Violet", "Paldea Evolved", std::string("Trainer"));
    EXPECT_TRUE(trainer.header && trainer.footer);
    // Both cuts come from the same picture, so the headers can differ only because the supertype
    // selected another layout.
    EXPECT_NE(trainer.header, pokemon.header);
}

// Only the regions whose prints are compared are cut: each region cut costs an encoding.
TEST(CardRegionCutterTest, TheBodyAndEditionNothingComparesAreLeftUncut)
{
    const auto picture = PlatformImageCodec::orientedImage(catalogPicture(renderedCardDesign(3)));
    ASSERT_TRUE(picture);
    // No supertype is given here; a layout is still found from series and set, and the four
    // compared regions are cut.
    const auto regions = cardLayoutRegionCutter()(*picture, "Base", "Base Set", std::nullopt);
    EXPECT_TRUE(regions.header && regions.artwork && regions.footer && regions.symbol);
    EXPECT_FALSE(regions.body);
    EXPECT_FALSE(regions.edition);
    // Cut as the six-region extraction cuts them, so catalog and scan prints stay comparable.
    const auto six = CardRegionExtractor::extract(catalogPicture(renderedCardDesign(3)),
                                                  resolveCardLayoutProfile("Base", "Base Set", std::nullopt));
    // The extractor starts from the encoded picture and the cutter from the decoded one, so
    // equality here covers decoding, region bounds and encoding together. A change to just one of
    // the two paths would show up here.
    EXPECT_EQ(regions.artwork, six.artwork);
    EXPECT_EQ(regions.symbol, six.symbol);
}

} // namespace
} // namespace tessavane
