/*
 * Checks the two directions between variant labels and internal keys: free-form labels are
 * normalized to a key, and an exact key is turned into a name for marketplace searches. In
 * between, a variant counts as known if its provider key or its display name maps.
 */
#include "models/catalog/card_variant.h"
#include "models/pricing/marketplace_query_builder.h"
#include "models/pricing/pricing_variant_mapper.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(PricingVariantMapperTest, LabelsMapOntoInternalKeys)
{
    // Case, hyphens, underscores and outer spaces do not matter, but the label must match as a
    // whole: "Holo Rare" contains "holo" and still gives no key. " - _" has nothing left once
    // separators go. "Unlimited" alone is normal, yet with "Holofoil" it is holo, while a first
    // edition stays one with or without the finish.
    const struct {
        const char* label;
        std::optional<std::string> key;
    } cases[] = {
        {"Normal", "normal"},
        {"non-holo", "normal"},
        {"Non Foil", "normal"},
        {"unlimited", "normal"},
        {"Unlimited", "normal"},
        {"Unlimited Holofoil", "holo"},
        {"FOIL", "holo"},
        {"reverse_holofoil", "reverse"},
        {"Reverse Holo", "reverse"},
        {"1st Edition Holofoil", "first_edition"},
        {"first-edition", "first_edition"},
        {"W Promo", "promotional"},
        {"promotional", "promotional"},
        {"", std::nullopt},
        {" - _", std::nullopt},
        {"shadowless", std::nullopt},
        {"holo ", "holo"},
        {"Reverse Holofoil", "reverse"},
        {"reverse-holofoil", "reverse"},
        {"REVERSE_HOLOFOIL", "reverse"},
        {"Unlimited Holo", "holo"},
        {"First Edition", "first_edition"},
        {"1st Edition Holo", "first_edition"},
        {"first_edition", "first_edition"},
        {"Black Star Promo Card", std::nullopt},
        {"Holo Rare", std::nullopt},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(PricingVariantMapper::internalKey(entry.label), entry.key) << entry.label;
    }
}

TEST(PricingVariantMapperTest, VariantIsUnknownWhenNeitherKeyNorNameMaps)
{
    const auto variant = [](std::optional<std::string> key, std::string name) {
        CardVariant result;
        result.id = CardVariantID("v-1");
        result.cardID = CardID("card-1");
        result.providerVariantKey = std::move(key);
        result.displayName = std::move(name);
        return result;
    };
    // The first variant is known by name without a key, the second by key despite a name that does
    // not map; one of the two is enough.
    const auto reverseByName = variant(std::nullopt, "Reverse Holofoil");
    const auto holoByKey = variant("holofoil", "Galaxy Stamp");
    const auto neither = variant("stamped", "Galaxy Stamp");
    EXPECT_FALSE(PricingVariantMapper::isUnknown(&reverseByName));
    EXPECT_FALSE(PricingVariantMapper::isUnknown(&holoByKey));
    EXPECT_TRUE(PricingVariantMapper::isUnknown(&neither));
    // A null pointer is accepted and means there is no variant, which counts as unknown.
    EXPECT_TRUE(PricingVariantMapper::isUnknown(nullptr));
}

// Keys are compared exactly here, unlike the labels above: "Holo" gives nothing. "normal" has no
// name either, and "unlimited" does have one although the label mapper turns that word into
// "normal", so the two mappings are not inverses.
TEST(MarketplaceQueryBuilderTest, DisplayVariantNamesInternalKeysExactly)
{
    const struct {
        const char* key;
        std::optional<std::string> name;
    } cases[] = {
        {"holo", "Holofoil"},
        {"reverse", "Reverse Holofoil"},
        {"first_edition", "1st Edition"},
        {"unlimited", "Unlimited"},
        {"promotional", "Promo"},
        {"normal", std::nullopt},
        {"Holo", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(MarketplaceQueryBuilder::displayVariant(entry.key), entry.name) << entry.key;
    }
}

} // namespace
} // namespace tessavane
