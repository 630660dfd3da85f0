#include "domain/models/pricing/pricing_variant_mapper.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(PricingVariantMapperTest, LabelsMapOntoInternalKeys)
{
    const struct {
        const char* label;
        std::optional<std::string> key;
    } cases[] = {
        {"Normal", "normal"},
        {"non-holo", "normal"},
        {"Non Foil", "normal"},
        {"unlimited", "normal"},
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
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(PricingVariantMapper::internalKey(entry.label), entry.key) << entry.label;
    }
}

} // namespace
} // namespace tessavane
