/*
 * Checks how texts from several sources become a FoilType and how finishes are listed for a card.
 * Exact raw texts go through foilTypeFromString and JSON, while variants, catalog keys and free
 * text have more tolerant readers. The list functions build on those results, dropping duplicates
 * and variants that have no recognised finish.
 */
#include "foundation/json/json_coding.h"
#include "models/catalog/foil_type.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Fills the fields the finish lookup is tested with. The ID matters only in the variant lookup
// test, so other callers leave it at "v".
CardVariant variant(std::optional<std::string> key, std::string displayName, std::string id = "v")
{
    CardVariant result;
    result.id = CardVariantID(std::move(id));
    result.cardID = CardID("card-1");
    result.providerVariantKey = std::move(key);
    result.displayName = std::move(displayName);
    return result;
}

TEST(FoilTypeTest, RawTextsAndDisplayNames)
{
    for (const auto type : allFoilTypes) {
        EXPECT_EQ(foilTypeFromString(toString(type)), type);
        nlohmann::json json = type;
        EXPECT_EQ(json, std::string(toString(type)));
        EXPECT_EQ(json.get<FoilType>(), type);
    }
    EXPECT_EQ(toString(FoilType::reverseHolofoil), "reverse_holofoil");
    EXPECT_EQ(displayName(FoilType::reverseHolofoil), "Reverse Holofoil");
    // Raw lookup takes the stored spelling only. The display name "Holofoil" is refused here,
    // though a variant's display name may carry it.
    EXPECT_FALSE(foilTypeFromString("Holofoil").has_value());
    EXPECT_THROW(nlohmann::json("promo").get<FoilType>(), JSONCoding::DecodingError);
}

TEST(FoilTypeTest, VariantFinishPrefersTheKeyThenTheDisplayName)
{
    // A recognised key settles the finish, so "normal" beats the display name "Reverse Holofoil".
    // With "unknown-key" the display name decides instead, and "Unlimited" reads as standard. When
    // neither is recognised there is no value rather than a default.
    const struct {
        std::optional<std::string> key;
        std::string displayName;
        std::optional<FoilType> expected;
    } cases[] = {
        {"normal", "Reverse Holofoil", FoilType::standard},
        {std::nullopt, "reverse_holofoil", FoilType::reverseHolofoil},
        {std::nullopt, "Reverse Holofoil", FoilType::reverseHolofoil},
        {"1stEditionHolofoil", "Holofoil", FoilType::holofoil},
        {"unknown-key", "Unlimited", FoilType::standard},
        {std::nullopt, "   ", std::nullopt},
        {"holo", "", FoilType::holofoil},
        {std::nullopt, "Promo", std::nullopt},
        {std::nullopt, "Gold Star", std::nullopt},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(foilTypeFromVariant(variant(entry.key, entry.displayName)), entry.expected)
            << entry.key.value_or("<none>") << " / " << entry.displayName;
    }
}

TEST(FoilTypeTest, CatalogKeysAndParsedTexts)
{
    EXPECT_EQ(foilTypeFromCatalogKey(std::nullopt), std::nullopt);
    EXPECT_EQ(foilTypeFromCatalogKey("reverseHolofoil"), FoilType::reverseHolofoil);
    // An edition alone says nothing about the finish, so it gives no value instead of standard.
    EXPECT_EQ(foilTypeFromCatalogKey("1stEdition"), std::nullopt);
    EXPECT_EQ(parseFoilType("promo"), std::nullopt);
    EXPECT_EQ(parseFoilType(" "), std::nullopt);
    EXPECT_EQ(parseFoilType(std::nullopt), std::nullopt);
    EXPECT_EQ(parseFoilType("holofoil"), FoilType::holofoil);
    // "Non-Holo" contains "Holo" but means the opposite, so a plain search for "holo" would give
    // the wrong finish.
    EXPECT_EQ(parseFoilType("Non-Holo"), FoilType::standard);
}

TEST(FoilTypeTest, AvailableFinishesKeepFirstAppearanceAndVariantLookupFindsTheFirst)
{
    // v3 repeats the finish of v1 and v5 has none, so five variants give three finishes. The
    // lookup for standard must return v1, not v3.
    const std::vector<CardVariant> variants{variant("normal", "", "v1"), variant("holo", "", "v2"),
                                            variant("normal", "", "v3"), variant("reverse", "", "v4"),
                                            variant("promo", "Promo", "v5")};
    EXPECT_EQ(availableFoilTypes(variants),
              (std::vector<FoilType>{FoilType::standard, FoilType::holofoil, FoilType::reverseHolofoil}));
    EXPECT_EQ(cardVariantID(variants, FoilType::standard), CardVariantID("v1"));
    EXPECT_EQ(cardVariantID(variants, FoilType::reverseHolofoil), CardVariantID("v4"));
    EXPECT_EQ(cardVariantID({}, FoilType::holofoil), std::nullopt);

    // This struct is local to the test, so the calls compile only because availableFoilTypes
    // accepts a type by its member names rather than one fixed type.
    struct Flags {
        bool normal, holo, reverse, firstEdition, promo;
    };
    EXPECT_EQ(availableFoilTypes(Flags{false, true, true, true, true}),
              (std::vector<FoilType>{FoilType::holofoil, FoilType::reverseHolofoil}));
    // First edition and promo are not finishes: with only those two flags set, the list stays
    // empty.
    EXPECT_TRUE(availableFoilTypes(Flags{false, false, false, true, true}).empty());
}

TEST(FoilTypeTest, JoinedDisplayNames)
{
    EXPECT_EQ(joinedDisplayNames({FoilType::holofoil, FoilType::reverseHolofoil}), "Holofoil \u00B7 Reverse Holofoil");
    // An empty list gives no value, not an empty string, so a caller can tell that there is
    // nothing to show.
    EXPECT_EQ(joinedDisplayNames({}), std::nullopt);
}

} // namespace
} // namespace tessavane
