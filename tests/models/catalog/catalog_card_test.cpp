/*
 * Checks what a catalog card shows when it has no artwork, which energy types it is classed under,
 * and which image is chosen when there are some. Small builders make types, species links, cards
 * and image records, and each test changes the fields that its rule depends on. For a detail, the
 * types come from the card's own types, then from its linked species, then from an energy card's
 * name, and the placeholder builds on that result. A trainer card gets the trainer placeholder
 * whatever its types say.
 */
#include "models/catalog/catalog_card.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using catalogCardT = PokemonTypeClassification;
using catalogCardPlaceholder = MissingCatalogArtworkPlaceholder;

TCGType catalogCardTypeNamed(std::string name)
{
    // Braced initialisers are evaluated from left to right, so the ID is built from the name
    // before the name is moved away. With parentheses that order would not be guaranteed.
    return TCGType{TCGTypeID("type." + name), std::nullopt, std::nullopt, std::move(name), std::nullopt, 0};
}

PokemonSpeciesType speciesType(std::string code, std::int64_t sortOrder)
{
    // The code fills both text fields after the ID, so a test needs to choose just the code and
    // the order.
    return PokemonSpeciesType{SpeciesTypeID("st." + code), code, code, sortOrder};
}

PokemonCardLink catalogCardLink(std::string name, std::int64_t displayOrder, std::vector<PokemonSpeciesType> types)
{
    PokemonSpecies species;
    // The ID must be made first, because the next line moves the name out.
    species.id = PokemonID("pokemon." + name);
    species.name = std::move(name);
    species.types = std::move(types);
    return PokemonCardLink{std::move(species), displayOrder};
}

CatalogCardDetail detail(std::optional<std::string> supertype, std::string name)
{
    CatalogCardDetail detail;
    // The ID is fixed, and the artwork test expects it inside the image paths.
    detail.card.id = CardID("card.1");
    detail.card.supertype = std::move(supertype);
    detail.card.name = std::move(name);
    return detail;
}

CardImageRecord image(std::string id, ImageKind kind, std::optional<std::string> url)
{
    CardImageRecord record;
    record.id = ImageID(std::move(id));
    record.kind = kind;
    record.remoteURL = std::move(url);
    return record;
}

TEST(CatalogCardSummaryTest, PlaceholderFollowsFamilyThenTypesThenCodeThenEnergyName)
{
    CatalogCardSummary summary;
    summary.supertype = "Trainer";
    summary.name = "Heat Crystal";
    // The Fire type is there to be ignored: the trainer family is decided before any type is
    // looked at.
    summary.tcgTypes = {catalogCardTypeNamed("Fire")};
    EXPECT_EQ(summary.missingArtworkPlaceholder(), catalogCardPlaceholder::trainer());

    summary.supertype = "Energy";
    summary.name = "Basic Grass Energy";
    // With no types left, the placeholder has to come from the code or the name; the code "leaf"
    // stands for grass.
    summary.tcgTypes = {};
    summary.primaryTypeCode = "leaf";
    EXPECT_EQ(summary.missingArtworkPlaceholder(), catalogCardPlaceholder::typeSymbol(catalogCardT::grass));

    // The code and the name are unchanged, yet the card gets the generic placeholder, so neither
    // of them gives a symbol outside the energy family.
    summary.supertype = "Pokémon";
    EXPECT_EQ(summary.missingArtworkPlaceholder(), catalogCardPlaceholder::generic());

    auto other = summary;
    // The copy differs in nothing but the owned quantity, so equality must take that field into
    // account.
    other.ownedQuantity = 3;
    EXPECT_NE(summary, other);
}

TEST(CatalogCardDetailTest, PrimaryTypesComeFromTypesThenSpeciesThenTheEnergyName)
{
    auto fromTypes = detail("Pokémon", "Charizard ex");
    // Darkness and Metal map to dark and steel. The second Darkness is dropped, and the order of
    // first appearance is kept.
    fromTypes.tcgTypes = {catalogCardTypeNamed("Darkness"), catalogCardTypeNamed("Fire"), catalogCardTypeNamed("Metal"),
                          catalogCardTypeNamed("Darkness")};
    // The dragon species must not show up, since species are consulted only when the card's own
    // types give nothing.
    fromTypes.pokemon = {catalogCardLink("charizard", 0, {speciesType("dragon", 0)})};
    EXPECT_EQ(fromTypes.primaryTypeClassifications(),
              (std::vector<catalogCardT>{catalogCardT::dark, catalogCardT::fire, catalogCardT::steel}));

    // Links by display order, each species' types by sort order; a shared type counts once; unknown codes skip.
    auto fromSpecies = detail("Pokémon", "Pikachu & Zekrom-GX");
    // Pikachu comes first with display order 1 and gives electric, whose second spelling is a
    // repeat, then fairy. Zekrom follows with dragon at sort order 0, and its electric is already
    // counted. The result is electric, fairy, dragon, though the links are stored the other way
    // round.
    fromSpecies.pokemon = {
        catalogCardLink("zekrom", 2, {speciesType("electric", 1), speciesType("dragon", 0)}),
        catalogCardLink("pikachu", 1,
                        {speciesType("Electric", 0), speciesType("electric", 1), speciesType("fairy", 2)}),
    };
    EXPECT_EQ(fromSpecies.primaryTypeClassifications(),
              (std::vector<catalogCardT>{catalogCardT::electric, catalogCardT::fairy, catalogCardT::dragon}));

    // No types and no species are set, so the type is read from the word Fire in the name.
    auto energy = detail("Energy", "Basic Fire Energy");
    EXPECT_EQ(energy.primaryTypeClassifications(), std::vector<catalogCardT>{catalogCardT::fire});
    EXPECT_EQ(energy.missingArtworkPlaceholder(), catalogCardPlaceholder::typeSymbol(catalogCardT::fire));

    // Jet names no type, so the list is empty and the placeholder falls back to the generic one.
    auto namesNoType = detail("Energy", "Jet Energy");
    EXPECT_TRUE(namesNoType.primaryTypeClassifications().empty());
    EXPECT_EQ(namesNoType.missingArtworkPlaceholder(), catalogCardPlaceholder::generic());

    // Both the name and the type say Fire, but the family still wins.
    auto trainer = detail("Trainer", "Fire Crystal");
    trainer.tcgTypes = {catalogCardTypeNamed("Fire")};
    EXPECT_EQ(trainer.missingArtworkPlaceholder(), catalogCardPlaceholder::trainer());
}

TEST(CatalogCardDetailTest, DisplayArtworkTakesTheFirstSmallImageOrElseTheFirstImage)
{
    const struct {
        const char* label;
        std::vector<CardImageRecord> images;
        // Empty when no remote address is expected.
        std::optional<std::string> expectedURL;
    } cases[] = {
        {"no images", {}, std::nullopt},
        {"only a large image",
         {image("i1", ImageKind::cardLarge, "https://x.example/large.png")},
         "https://x.example/large.png"},
        {"small image wins",
         {image("i1", ImageKind::cardLarge, "https://x.example/large.png"),
          image("i2", ImageKind::cardSmall, "https://x.example/small.png")},
         "https://x.example/small.png"},
        {"first small image without URL falls back to the first image, never a later small one",
         {image("i1", ImageKind::cardLarge, "https://x.example/large.png"),
          image("i2", ImageKind::cardSmall, std::nullopt),
          image("i3", ImageKind::cardSmall, "https://x.example/small2.png")},
         "https://x.example/large.png"},
    };
    for (const auto& testCase : cases) {
        auto card = detail("Pokémon", "Bulbasaur");
        card.images = testCase.images;
        const auto artwork = card.displayArtwork();
        EXPECT_EQ(artwork.catalogRemoteURL, testCase.expectedURL) << testCase.label;
        // The relative paths are built from the card's ID, so they are the same in every case,
        // even for a card without images.
        EXPECT_EQ(artwork.catalogRelativePath, "Images/Cards/card.1/small.webp");
        EXPECT_EQ(artwork.siblingCatalogRelativePath, "Images/Cards/card.1/large.webp");
        // A catalog card by itself brings no picture of the user's own.
        EXPECT_EQ(artwork.userRelativePath, std::nullopt);
    }
}

} // namespace
} // namespace tessavane
