/*
 * Checks the rules that the pricing records keep on their own: identity, equality, ordering, the
 * step from ledger counts to a summary, and the start dates of periods. The records are built in
 * place with designated initializers, leaving other members at their defaults. A recurring point
 * is that an absent value differs from zero, both when comparing and when sorting.
 */
#include "foundation/time/iso8601.h"
#include "models/pricing/collection_pricing_ledger.h"
#include "models/pricing/collection_valuation_summary.h"
#include "models/pricing/optional_comparable_value.h"
#include "models/pricing/price_history_range.h"
#include "models/pricing/price_mover.h"
#include "models/pricing/price_snapshot.h"
#include "models/pricing/pricing_refresh_state.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Dereferences the parse result without looking, so it may be given only texts that parse; an
// empty optional here would be undefined behaviour.
Decimal pricingRecordsDecimal(const char* text)
{
    return *Decimal::fromString(text);
}

// The empty place between the bars keeps the marketplace in third position, so an id without a
// variant cannot read like one whose variant is missing its marketplace.
TEST(PricingRecordsTest, PriceMoverIdentityKeepsAnEmptyVariantBetweenItsBars)
{
    const struct {
        std::optional<CardVariantID> variant;
        const char* id;
    } cases[] = {
        {std::nullopt, "card-1||mkt-tcgplayer"},
        {CardVariantID("v-2"), "card-1|v-2|mkt-tcgplayer"},
    };
    for (const auto& testCase : cases) {
        const PriceMover mover{
            .cardID = CardID("card-1"), .variantID = testCase.variant, .marketplaceID = MarketplaceID("mkt-tcgplayer")};
        EXPECT_EQ(mover.id(), testCase.id);
    }
}

// Each copy changes one member of the base, so an inequality can come from that member alone. The
// first one sets a price of zero where the base has none.
TEST(PricingRecordsTest, SnapshotsDifferInPayloadKindAndZeroAgainstAbsent)
{
    const PriceSnapshot base{.id = PriceSnapshotID("s"), .marketplaceID = MarketplaceID("mkt-tcgplayer")};
    auto zero = base;
    zero.market = Decimal(0);
    auto payload = base;
    payload.rawPayload = "{}";
    auto synced = base;
    synced.observationKind = PriceObservationKind::personalSync;
    for (const auto& other : {zero, payload, synced}) {
        EXPECT_NE(base, other);
    }
}

TEST(PricingRecordsTest, AbsentValuesSortAfterPresentOnesAscendingAndFirstDescending)
{
    using Sortable = OptionalComparableValue<Decimal>;
    const Sortable absent{};
    const Sortable one{Decimal(1)};
    const Sortable two{Decimal(2)};
    EXPECT_TRUE(one < two);
    EXPECT_TRUE(two < absent);
    // Sorting needs a strict order in which nothing is less than itself, and two absent values
    // must count as equal for ties to stay stable.
    EXPECT_FALSE(absent < absent);
    EXPECT_EQ(absent, Sortable{});
    EXPECT_TRUE(absent <= absent);
    EXPECT_TRUE(absent >= two);

    const auto row = [](const char* id, std::optional<Decimal> total) {
        return CollectionPricingLedgerRow{.id = CollectionItemID(id), .marketPrice = total, .totalValue = total};
    };
    std::vector<CollectionPricingLedgerRow> rows{row("none", std::nullopt), row("ten", Decimal(10)),
                                                 row("two", Decimal(2))};
    // Captures the vector by reference, so each call reports the order left by the latest sort.
    const auto ids = [&rows] {
        std::vector<std::string> result;
        for (const auto& entry : rows) {
            result.push_back(entry.id.rawValue());
        }
        return result;
    };
    // The projection compares the wrapped total of each row. Amounts compare as numbers: 2 comes
    // before 10, which a text comparison would turn round.
    std::ranges::stable_sort(rows, std::less{}, &CollectionPricingLedgerRow::sortableTotalValue);
    EXPECT_EQ(ids(), (std::vector<std::string>{"two", "ten", "none"}));
    std::ranges::stable_sort(rows, std::greater{}, &CollectionPricingLedgerRow::sortableTotalValue);
    EXPECT_EQ(ids(), (std::vector<std::string>{"none", "ten", "two"}));
    // Relies on the descending sort just above, which put the row without an amount in front.
    EXPECT_FALSE(rows[0].isPriced());
    EXPECT_TRUE(rows[1].isPriced());
}

// Four items in six copies, three of the items priced, make counts that cannot be confused with
// each other in the summary.
TEST(PricingRecordsTest, DashboardSummaryTakesTheLedgerCountsAndCoverage)
{
    const CollectionPricingSummary ledger{.catalogValue = pricingRecordsDecimal("30.5"),
                                          .currency = "EUR",
                                          .ownedItemCount = 4,
                                          .ownedCopyCount = 6,
                                          .pricedItemCount = 3,
                                          .missingItemCount = 1};
    const auto summary = CollectionValuationSummary::fromLedger(ledger);
    EXPECT_EQ(summary.estimatedValue, pricingRecordsDecimal("30.5"));
    EXPECT_EQ(summary.currency, "EUR");
    EXPECT_EQ(summary.uniqueItems, 4);
    EXPECT_EQ(summary.valuedUniqueItems, 3);
    EXPECT_EQ(summary.missingUniqueItems, 1);
    // Coverage is a fraction despite its name, and it counts items, not copies: 3 / 4 = 0.75,
    // whereas 3 / 6 would give 0.5.
    EXPECT_EQ(summary.coveragePercent, pricingRecordsDecimal("0.75"));
    EXPECT_FALSE(summary.costBasis || summary.unrealizedChange || summary.unrealizedPercent);

    // Without items the coverage is absent, not zero.
    EXPECT_EQ(CollectionValuationSummary::fromLedger({.currency = "USD"}).coveragePercent, std::nullopt);
}

// The second comparison shows that the scope takes part in equality, without which the first would
// prove little.
TEST(PricingRecordsTest, EmptyRefreshStateIsTheBareCollectionScope)
{
    EXPECT_EQ(PricingRefreshState::empty(), PricingRefreshState{.scope = "collection"});
    EXPECT_NE(PricingRefreshState::empty(), PricingRefreshState{.scope = "collection-missing"});
}

TEST(PricingRecordsTest, StartDatesCountBackFromNow)
{
    using namespace std::chrono_literals;
    // A fixed leap day makes the results independent of the clock and reaches the edge case of the
    // one-year range.
    const Timestamp now = *ISO8601::date("2024-02-29T10:30:00.000Z");
    EXPECT_EQ(startDate(PriceMoverPeriod::oneDay, now), now - 24h);
    EXPECT_EQ(startDate(PriceMoverPeriod::ninetyDays, now), now - 90 * 24h);
    EXPECT_EQ(startDate(PriceHistoryRange::sevenDays, now), now - 7 * 24h);
    // The full range has no start, which callers must handle as an absent date.
    EXPECT_EQ(startDate(PriceHistoryRange::all, now), std::nullopt);
    // A year before 29 February is the last day of the earlier February.
    EXPECT_EQ(startDate(PriceHistoryRange::oneYear, now), ISO8601::date("2023-02-28T10:30:00.000Z"));
    // A year is a calendar step, not 365 days: 366 days lie between these dates because of 29
    // February 2024, so subtracting 365 would give 2 May 2023.
    EXPECT_EQ(startDate(PriceHistoryRange::oneYear, *ISO8601::date("2024-05-01T00:00:00.000Z")),
              ISO8601::date("2023-05-01T00:00:00.000Z"));
}

} // namespace
} // namespace tessavane
