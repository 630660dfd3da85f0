#include "services/recognition/visual/card_region_cutter.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_design.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CardRegionCutterTest, CutsByTheLayoutOfTheCardsSupertypeAndEra)
{
    const auto picture = catalogPicture(renderedCardDesign(3));
    const auto cut = cardLayoutRegionCutter();

    const auto pokemon = cut(picture, "Scarlet & Violet", "Paldea Evolved", std::string("Pokémon"));
    EXPECT_TRUE(pokemon.header && pokemon.artwork && pokemon.body && pokemon.footer && pokemon.symbol);
    EXPECT_TRUE(pokemon.edition);

    const auto trainer = cut(picture, "Scarlet & Violet", "Paldea Evolved", std::string("Trainer"));
    EXPECT_TRUE(trainer.header && trainer.footer);
    EXPECT_FALSE(trainer.edition);
    EXPECT_NE(trainer.header, pokemon.header);
}

TEST(CardRegionCutterTest, BytesThatAreNoPictureGiveNoRegions)
{
    EXPECT_EQ(cardLayoutRegionCutter()({1, 2, 3}, "Base", "Base Set", std::nullopt), CardRegionSet{});
}

} // namespace
} // namespace tessavane
