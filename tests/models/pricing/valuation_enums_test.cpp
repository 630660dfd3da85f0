/*
 * Pins the words that enumerations are stored under, so that a rename in code cannot silently
 * change what is written or make stored values unreadable. One helper turns an array of values
 * into words and checks on the way that each reads back; the tests compare its result with literal
 * lists. Further checks cover near misses in spelling and the marketplace code of each preferred
 * market.
 */
#include "models/analytics/analytics_query_origin.h"
#include "models/collection/collection_activity_source.h"
#include "models/pricing/collection_valuation_summary.h"
#include "models/pricing/graded_valuation_mode.h"
#include "models/pricing/item_valuation_preference.h"
#include "models/pricing/marketplace_listing.h"
#include "models/pricing/preferred_pricing_market.h"
#include "models/pricing/price_history_range.h"
#include "models/pricing/price_observation_kind.h"
#include "models/pricing/pricing_freshness.h"
#include "models/pricing/product_match_type.h"
#include "models/pricing/valuation_source_kind.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Keeps the order of the array, so comparing the result checks spelling and order together. A
// value that does not read back is reported and the loop goes on, so one run shows all such
// values. The parser is passed by name, which requires a function without overloads.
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
    // Here the round trip and the number of values are checked, not the words themselves.
    EXPECT_EQ(storedWords(allAnalyticsQueryOrigins, analyticsQueryOriginFromString).size(), 18U);
    // Near misses must give no value: the camel-case form of "graded_provider", and "Manual" with
    // a capital.
    EXPECT_EQ(gradedValuationModeFromString("gradedProvider"), std::nullopt);
    EXPECT_EQ(collectionActivitySourceFromString("Manual"), std::nullopt);
}

// The spelling follows no common rule: ranges and listing formats use camel case ("sevenDays",
// "buyItNow"), observation kinds use underscores ("local_snapshot"). A word therefore cannot be
// derived from its enumerator's name.
TEST(StoredEnumerationWordsTest, PricingWordsAreExactAndCaseSensitive)
{
    EXPECT_EQ(storedWords(allPreferredPricingMarkets, preferredPricingMarketFromString),
              (Words{"automatic", "tcgplayer", "cardmarket", "pricecharting"}));
    EXPECT_EQ(storedWords(allPriceHistoryRanges, priceHistoryRangeFromString),
              (Words{"sevenDays", "thirtyDays", "ninetyDays", "oneYear", "all"}));
    // These values are listed by hand, here and in the next three checks, so a new enumerator has
    // to be added to be covered.
    EXPECT_EQ(storedWords(std::array{PriceObservationKind::localSnapshot, PriceObservationKind::providerMetric,
                                     PriceObservationKind::personalSync},
                          priceObservationKindFromString),
              (Words{"local_snapshot", "provider_metric", "personal_sync"}));
    EXPECT_EQ(storedWords(std::array{ListingFormat::buyItNow, ListingFormat::auction, ListingFormat::unknown},
                          listingFormatFromString),
              (Words{"buyItNow", "auction", "unknown"}));
    EXPECT_EQ(storedWords(std::array{ListingCardKind::raw, ListingCardKind::graded, ListingCardKind::unknown},
                          listingCardKindFromString),
              (Words{"raw", "graded", "unknown"}));
    EXPECT_EQ(storedWords(std::array{PricingCoverageMethod::uniqueItems}, pricingCoverageMethodFromString),
              (Words{"uniqueItems"}));
    // "unknown" is a stored word with a value of its own, unlike a text that matches nothing and
    // gives no value.
    EXPECT_EQ(productMatchTypeFromString("unknown"), ProductMatchType::unknown);
    EXPECT_EQ(productMatchTypeFromString(""), std::nullopt);
    EXPECT_EQ(itemValuationPreferenceFromString("Manual"), std::nullopt);
    EXPECT_EQ(priceObservationKindFromString("personalSync"), std::nullopt);

    // Automatic shares its code with one explicit market, so the preference cannot be recovered
    // from the code.
    const struct {
        PreferredPricingMarket market;
        const char* code;
    } markets[] = {
        {PreferredPricingMarket::automatic, "tcgplayer"},
        {PreferredPricingMarket::tcgplayer, "tcgplayer"},
        {PreferredPricingMarket::cardmarket, "cardmarket"},
        {PreferredPricingMarket::pricecharting, "pricecharting"},
    };
    for (const auto& testCase : markets) {
        EXPECT_EQ(marketplaceCode(testCase.market), testCase.code);
    }
}

} // namespace
} // namespace tessavane
