/*
 * Pins down the pacing rules for catalog price builds with fixed tables of inputs and expected
 * results. The first test covers how long a failed attempt waits before a retry, and the next two
 * cover how a build's start is held back by recent activity, using an idle snapshot that each case
 * alters. The last test covers the text forms of a missing-price row: status names, title keys and
 * the row identity. Times are offsets from one constant instant, so results don't depend on the
 * clock.
 */
#include "models/pricing/catalog_price_build_policy.h"
#include "models/pricing/missing_price_row_status_names.h"

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

using namespace std::chrono_literals;

const Timestamp priceBuildPolicyNow = *ISO8601::date("2026-06-01T12:00:00.000Z");

// Timeout, connection, server and unknown failures start at 900 s and double per attempt up to
// 14,400 s: attempt 3 gives 900 * 2 * 2 = 3600 s, and attempt 5 already reaches the cap. Attempt 0
// counts as attempt 1 there. Rate limiting instead starts at 300 s for attempt 0, doubles, and
// stops at 1800 s, so attempt 3 gives 1800 s rather than 2400 s; a negative attempt gives no
// delay. Zero is also the answer for unavailable, unsupported and cancelled, whatever the attempt
// number in the table.
TEST(CatalogPriceBuildPolicyTest, RetryDelayGrowsPerCategoryAndStopsForFinalOutcomes)
{
    using Category = PricingFailureCategory;
    const struct {
        Category category;
        std::int64_t attempt;
        std::chrono::seconds delay;
    } cases[] = {
        {Category::timeout, 0, 900s},       {Category::timeout, 1, 900s},      {Category::timeout, 2, 1800s},
        {Category::timeout, 9, 14'400s},    {Category::connection, 3, 3600s},  {Category::server, 5, 14'400s},
        {Category::unknown, 4, 7200s},      {Category::rateLimited, -1, 0s},   {Category::rateLimited, 0, 300s},
        {Category::rateLimited, 1, 600s},   {Category::rateLimited, 2, 1200s}, {Category::rateLimited, 3, 1800s},
        {Category::rateLimited, 50, 1800s}, {Category::unavailable, 1, 0s},    {Category::unsupported, 4, 0s},
        {Category::cancelled, 9, 0s},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(CatalogPriceBuildPolicy::retryDelay(item.attempt, item.category), item.delay)
            << toString(item.category) << " at attempt " << item.attempt;
    }
}

TEST(CatalogPriceBuildPolicyTest, WaitTakesTheLongestOfSpacingPaceAndHourlyLimit)
{
    const auto ago = [](std::chrono::seconds seconds) { return priceBuildPolicyNow - seconds; };
    const auto ahead = [](std::chrono::seconds seconds) { return priceBuildPolicyNow + seconds; };
    // The expected waits imply 180 s between starts, so a start 100 s ago leaves 80 s. The hourly
    // limit applies from 20 completions: the oldest, 3000 s old, leaves the hour in 600 s, and 50
    // ms are added on top, giving 600,050 ms. An empty wait means the build may start now, which
    // is distinct from a wait of zero.
    const struct {
        const char* name;
        std::optional<Timestamp> lastStart;
        std::optional<Timestamp> pace;
        std::int64_t completions;
        std::optional<Timestamp> oldest;
        std::optional<std::chrono::milliseconds> wait;
    } cases[] = {
        {"nothing to wait for", std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt},
        {"start 100 s ago without pace", ago(100s), std::nullopt, 0, std::nullopt, 80s},
        {"start long ago", ago(400s), std::nullopt, 0, std::nullopt, std::nullopt},
        {"pace shorter than spacing", ago(100s), ahead(30s), 0, std::nullopt, 80s},
        {"pace longer than spacing", ago(100s), ahead(120s), 0, std::nullopt, 120s},
        {"pace passed", std::nullopt, ago(5s), 0, std::nullopt, std::nullopt},
        {"20 in the hour, oldest 50 min ago", std::nullopt, std::nullopt, 20, ago(3000s), 600'050ms},
        {"19 in the hour", std::nullopt, std::nullopt, 19, ago(3000s), std::nullopt},
        {"hour limit beyond the pace", std::nullopt, ahead(180s), 25, ago(3000s), 600'050ms},
    };
    for (const auto& item : cases) {
        auto snapshot = CatalogPriceBuildSnapshot::idle();
        // Only the record's pace is set here; the snapshot's own field keeps its idle value, so
        // these cases exercise the fallback to the record.
        snapshot.record.nextAllowedAt = item.pace;
        snapshot.backgroundCompletionsInWindow = item.completions;
        snapshot.oldestBackgroundCompletionInWindow = item.oldest;
        EXPECT_EQ(catalogPriceBuildWait({}, {priceBuildPolicyNow, item.lastStart, snapshot}), item.wait) << item.name;
    }
}

TEST(CatalogPriceBuildPolicyTest, SnapshotPaceWinsOverTheRecordsAndIdleCopiesAreEqual)
{
    auto snapshot = CatalogPriceBuildSnapshot::idle();
    // The record asks for 300 s and the snapshot for 60 s. The expected 60 s shows that the
    // snapshot's value replaces the record's, even though it is shorter, instead of the longer one
    // being taken.
    snapshot.record.nextAllowedAt = priceBuildPolicyNow + 300s;
    snapshot.nextAllowedAt = priceBuildPolicyNow + 60s;
    EXPECT_EQ(catalogPriceBuildWait({}, {priceBuildPolicyNow, std::nullopt, snapshot}),
              std::optional<std::chrono::milliseconds>(60s));

    EXPECT_EQ(CatalogPriceBuildSnapshot::idle(), CatalogPriceBuildSnapshot::idle());
    auto changed = CatalogPriceBuildSnapshot::idle();
    // Changing one nested counter must be enough to make snapshots unequal, so equality has to
    // reach into the coverage.
    changed.coverage.failedCount = 1;
    EXPECT_NE(changed, CatalogPriceBuildSnapshot::idle());
    EXPECT_EQ(CatalogPriceBuildSnapshot::idle().coverage, CatalogPricingCoverage::empty());
}

TEST(MissingCatalogPriceRowTest, StatusNamesTitlesAndRowIdentities)
{
    const struct {
        MissingPriceRowStatus status;
        const char* name;
        const char* titleKey;
    } cases[] = {
        {MissingPriceRowStatus::missing, "missing", "pricing.build.row_missing"},
        {MissingPriceRowStatus::neverChecked, "neverChecked", "pricing.build.row_never_checked"},
        {MissingPriceRowStatus::refreshing, "refreshing", "pricing.build.row_refreshing"},
        {MissingPriceRowStatus::retryLater, "retryLater", "pricing.build.row_retry_later"},
        {MissingPriceRowStatus::noPriceAvailable, "noPriceAvailable", "pricing.build.row_no_price"},
        {MissingPriceRowStatus::failed, "failed", "pricing.build.row_failed"},
        {MissingPriceRowStatus::priced, "priced", "pricing.build.row_priced"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(toString(item.status), item.name);
        // Names must survive the round trip, so a new status needs both directions kept in step.
        EXPECT_EQ(missingPriceRowStatusFromString(item.name), item.status);
        EXPECT_EQ(missingPriceRowStatusTitleKey(item.status), item.titleKey);
    }
    // Parsing is case-sensitive, and unknown or empty text gives no status instead of a default
    // one.
    EXPECT_EQ(missingPriceRowStatusFromString("Priced"), std::nullopt);
    EXPECT_EQ(missingPriceRowStatusFromString(""), std::nullopt);

    // The identity is the card id, a bar, then the variant id. The bar stays when there is no
    // variant.
    MissingCatalogPriceRow row;
    row.cardID = CardID("card.tcgdex.base1-4");
    EXPECT_EQ(missingCatalogPriceRowID(row), "card.tcgdex.base1-4|");
    row.variantID = CardVariantID("card.tcgdex.base1-4.variant.holo");
    EXPECT_EQ(missingCatalogPriceRowID(row), "card.tcgdex.base1-4|card.tcgdex.base1-4.variant.holo");
}

} // namespace
} // namespace tessavane::testing
