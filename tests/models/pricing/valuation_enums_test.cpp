#include "domain/models/analytics/analytics_query_origin.h"
#include "domain/models/collection/collection_activity_source.h"
#include "domain/models/pricing/graded_valuation_mode.h"
#include "domain/models/pricing/item_valuation_preference.h"
#include "domain/models/pricing/pricing_freshness.h"
#include "domain/models/pricing/valuation_source_kind.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

template <typename Enum, std::size_t N, typename FromString>
std::vector<std::string> storedWords(const std::array<Enum, N>& cases, FromString fromString)
{
    std::vector<std::string> words;
    for (const auto value : cases) {
        EXPECT_EQ(fromString(toString(value)), value);
        words.emplace_back(toString(value));
    }
    return words;
}

using Words = std::vector<std::string>;

TEST(StoredEnumerationWordsTest, MatchTheWordsInTheDatabase)
{
    EXPECT_EQ(storedWords(allItemValuationPreferences, itemValuationPreferenceFromString),
              (Words{"automatic", "manual"}));
    EXPECT_EQ(storedWords(allGradedValuationModes, gradedValuationModeFromString),
              (Words{"graded_provider", "manual", "unavailable", "raw_reference"}));
    EXPECT_EQ(storedWords(allPricingFreshnesses, pricingFreshnessFromString),
              (Words{"fresh", "aging", "stale", "unknown"}));
    EXPECT_EQ(storedWords(allValuationSourceKinds, valuationSourceKindFromString),
              (Words{"tcgplayer_market", "tcgplayer_mid", "tcgplayer_range", "cardmarket_trend", "cardmarket_average",
                     "pricecharting", "manual", "unavailable", "multiple"}));
    EXPECT_EQ(storedWords(allCollectionActivitySources, collectionActivitySourceFromString),
              (Words{"manual", "scan", "import", "restore", "system", "audit"}));
    EXPECT_EQ(storedWords(allAnalyticsQueryOrigins, analyticsQueryOriginFromString).size(), 18U);
    EXPECT_EQ(gradedValuationModeFromString("gradedProvider"), std::nullopt);
    EXPECT_EQ(collectionActivitySourceFromString("Manual"), std::nullopt);
}

} // namespace
} // namespace tessavane
