/*
 * Pins the text of the listed match types in both directions, so that a renamed word cannot go
 * unnoticed.
 */
#include "models/pricing/product_match_type.h"

#include <gtest/gtest.h>
#include <utility>

namespace tessavane {
namespace {

TEST(ProductMatchTypeTest, StoredTextsReadBackAndOtherTextsAreNone)
{
    const std::pair<ProductMatchType, const char*> cases[] = {
        {ProductMatchType::exact, "exact"},
        {ProductMatchType::providerMapping, "provider_mapping"},
        {ProductMatchType::search, "search"},
        {ProductMatchType::unknown, "unknown"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(toString(value), text);
        EXPECT_EQ(productMatchTypeFromString(text), value);
    }
    EXPECT_FALSE(productMatchTypeFromString("").has_value());
    // The enumerator's own spelling is not its text: "provider_mapping" is read, this one is not.
    EXPECT_FALSE(productMatchTypeFromString("providerMapping").has_value());
}

} // namespace
} // namespace tessavane
