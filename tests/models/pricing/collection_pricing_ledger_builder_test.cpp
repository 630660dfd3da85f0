/*
 * Checks how owned rows and price snapshots are turned into a ledger of priced and missing rows
 * with a summary, and how that ledger is then searched and totalled. Small factory functions build
 * the inputs, and one shared valuation service converts into USD with a single EUR rate. The build
 * tests pass rows, snapshots and that service to the builder, then compare the split, the order
 * and the sums. The later tests call the filtering, matching and totalling helpers directly,
 * without building a ledger first.
 */
#include "models/pricing/collection_pricing_ledger_builder.h"

#include <chrono>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// The parse result is dereferenced unchecked, so callers must pass valid decimal text. Going
// through text keeps amounts such as 1.10 exact, where a floating-point literal would not.
Decimal collectionPricingLedgerBuilderDec(const char* text)
{
    return *Decimal::fromString(text);
}

// Computed once, so every snapshot and the rate carry the same instant and a test can compare a
// row's update time exactly. It must stay above the service below, whose construction reads it:
// globals in one source file are initialised in the order they are declared.
const Timestamp retrieved = std::chrono::system_clock::now() - 1h;

// Leaving out the card produces a snapshot tied to no card, and leaving out the variant produces
// one for the card as a whole. Both shapes matter to the filtering tests.
PriceSnapshot collectionPricingLedgerBuilderSnapshot(std::optional<const char*> card, const char* market,
                                                     const char* currency = "USD",
                                                     std::optional<const char*> variant = std::nullopt)
{
    PriceSnapshot result;
    if (card) {
        result.cardID = CardID(*card);
    }
    if (variant) {
        result.cardVariantID = CardVariantID(*variant);
    }
    result.marketplaceID = MarketplaceID("mkt-tcgplayer");
    result.marketplaceName = "TCGplayer";
    result.currency = currency;
    result.market = collectionPricingLedgerBuilderDec(market);
    result.retrievedAt = retrieved;
    result.dataSource = "provider";
    return result;
}

// The title is derived from the card id, so a test can predict it: card-usd becomes "Card
// card-usd".
OwnedValuationRow collectionPricingLedgerBuilderRow(const char* item, const char* card, std::int64_t quantity = 1,
                                                    std::optional<const char*> variant = std::nullopt)
{
    OwnedValuationRow result;
    result.itemID = CollectionItemID(item);
    result.cardID = CardID(card);
    if (variant) {
        result.variantID = CardVariantID(*variant);
    }
    result.quantity = quantity;
    result.cardName = std::string("Card ") + card;
    result.setID = SetID("set-1");
    result.setName = "Base Set";
    result.seriesName = "Original";
    return result;
}

CurrencyRate collectionPricingLedgerBuilderRate(const char* source, const char* value)
{
    CurrencyRate result;
    result.id = CurrencyRateID(std::string(source) + "-USD");
    result.sourceCurrency = source;
    result.destinationCurrency = "USD";
    result.rate = collectionPricingLedgerBuilderDec(value);
    result.rateTimestamp = retrieved;
    result.provider = "test";
    return result;
}

// Only EUR can be converted to USD here; a snapshot in another foreign currency has no rate to
// use. Tests that expect a missing GBP price depend on this list staying as it is.
const CardValuationService service(PreferredPricingMarket::tcgplayer, "USD",
                                   {collectionPricingLedgerBuilderRate("EUR", "1.10")});

// A snapshot is supplied on purpose: prices for cards nobody owns must not create rows. The
// summary still names the service's currency, while its other fields keep their default values.
TEST(CollectionPricingLedgerBuilderTest, NoRowsGiveAnEmptyLedgerInThePreferredCurrency)
{
    const auto ledger =
        CollectionPricingLedgerBuilder::build({}, {collectionPricingLedgerBuilderSnapshot("card-1", "1.00")}, service);
    EXPECT_TRUE(ledger.pricedRows.empty());
    EXPECT_TRUE(ledger.missingRows.empty());
    EXPECT_TRUE(ledger.items.empty());
    CollectionPricingSummary expected;
    expected.currency = "USD";
    EXPECT_EQ(ledger.summary, expected);
}

TEST(CollectionPricingLedgerBuilderTest, SplitsPricedAndMissingRowsAndSumsInThePreferredCurrency)
{
    // The rows mix both outcomes and differ in quantity, so item counts and copy counts can't be
    // confused: 5 items, but 2 + 1 + 4 + 1 + 1 = 9 copies.
    const std::vector<OwnedValuationRow> rows{collectionPricingLedgerBuilderRow("item-usd", "card-usd", 2),
                                              collectionPricingLedgerBuilderRow("item-none", "card-none", 1),
                                              collectionPricingLedgerBuilderRow("item-eur", "card-eur", 4),
                                              collectionPricingLedgerBuilderRow("item-gbp", "card-gbp", 1),
                                              collectionPricingLedgerBuilderRow("item-orphan", "card-orphan", 1)};
    const std::vector<PriceSnapshot> snapshots{
        collectionPricingLedgerBuilderSnapshot("card-usd", "1.50"),
        collectionPricingLedgerBuilderSnapshot("card-eur", "2.00", "EUR"),
        // No GBP rate: the copy stays unpriced instead of counting pounds as dollars.
        collectionPricingLedgerBuilderSnapshot("card-gbp", "9.00", "GBP"),
        // Without a card id a snapshot never values anything.
        collectionPricingLedgerBuilderSnapshot(std::nullopt, "50.00")};

    const auto ledger = CollectionPricingLedgerBuilder::build(rows, snapshots, service);

    // The size is asserted, not just expected, because the indexing below would be out of bounds
    // with fewer rows.
    ASSERT_EQ(ledger.pricedRows.size(), 2U);
    EXPECT_EQ(ledger.pricedRows[0].id, CollectionItemID("item-usd"));
    EXPECT_EQ(ledger.pricedRows[0].marketPrice, collectionPricingLedgerBuilderDec("1.50"));
    // The unit price is multiplied by the quantity: 1.50 * 2 = 3.00.
    EXPECT_EQ(ledger.pricedRows[0].totalValue, collectionPricingLedgerBuilderDec("3.00"));
    EXPECT_EQ(ledger.pricedRows[0].currency, "USD");
    EXPECT_EQ(ledger.pricedRows[0].pricingUpdatedAt, retrieved);
    EXPECT_EQ(ledger.pricedRows[0].title, "Card card-usd");
    EXPECT_EQ(ledger.pricedRows[1].id, CollectionItemID("item-eur"));
    // The converted unit price is 2.00 * 1.10 = 2.2, and four copies make 8.8. Comparing the
    // printed text also fixes the form without trailing zeros.
    EXPECT_EQ(ledger.pricedRows[1].marketPrice->description(), "2.2");
    EXPECT_EQ(ledger.pricedRows[1].totalValue->description(), "8.8");

    // Missing rows keep the input order and carry no total, so an unknown price can't be mistaken
    // for a value of zero.
    std::vector<CollectionItemID> missing;
    for (const auto& entry : ledger.missingRows) {
        missing.push_back(entry.id);
        EXPECT_FALSE(entry.totalValue);
    }
    EXPECT_EQ(missing, (std::vector<CollectionItemID>{CollectionItemID("item-none"), CollectionItemID("item-gbp"),
                                                      CollectionItemID("item-orphan")}));
    // The combined list holds priced and missing rows together in the input order, which is why
    // the EUR item is at index 2 here but at index 1 among the priced rows.
    ASSERT_EQ(ledger.items.size(), rows.size());
    EXPECT_EQ(ledger.items[2].id, CollectionItemID("item-eur"));

    // The catalog value adds the priced rows only: 3.00 + 8.8 = 11.8.
    EXPECT_EQ(ledger.summary.catalogValue->description(), "11.8");
    EXPECT_EQ(ledger.summary.currency, "USD");
    EXPECT_EQ(ledger.summary.ownedItemCount, 5);
    EXPECT_EQ(ledger.summary.ownedCopyCount, 9);
    EXPECT_EQ(ledger.summary.pricedItemCount, 2);
    EXPECT_EQ(ledger.summary.missingItemCount, 3);
}

TEST(CollectionPricingLedgerBuilderTest, ARowWithAVariantIsValuedFromThatVariantOnly)
{
    // The other variant comes first and costs more, so taking the first or the highest snapshot of
    // the card would give 9.00 and fail.
    const std::vector<PriceSnapshot> snapshots{
        collectionPricingLedgerBuilderSnapshot("card-1", "9.00", "USD", "var-holo"),
        collectionPricingLedgerBuilderSnapshot("card-1", "1.00", "USD", "var-reverse")};
    const auto ledger = CollectionPricingLedgerBuilder::build(
        {collectionPricingLedgerBuilderRow("item-1", "card-1", 1, "var-reverse")}, snapshots, service);
    ASSERT_EQ(ledger.pricedRows.size(), 1U);
    EXPECT_EQ(ledger.pricedRows[0].variantID, CardVariantID("var-reverse"));
    EXPECT_EQ(ledger.pricedRows[0].marketPrice, collectionPricingLedgerBuilderDec("1.00"));
}

TEST(CollectionPricingLedgerBuilderTest, ARowKnowsWhetherItsPriceIsTheMarketsOrTheUsersOwn)
{
    // Both rows own the same card and see the same 2.00 snapshot, so the difference in price and
    // source can come only from the manual preference and its 40.00 value.
    auto manual = collectionPricingLedgerBuilderRow("item-manual", "card-1");
    manual.valuationSourcePreference = ItemValuationPreference::manual;
    manual.manualEstimatedValue = collectionPricingLedgerBuilderDec("40.00");
    manual.manualValueCurrency = "USD";
    const auto ledger =
        CollectionPricingLedgerBuilder::build({manual, collectionPricingLedgerBuilderRow("item-market", "card-1")},
                                              {collectionPricingLedgerBuilderSnapshot("card-1", "2.00")}, service);
    ASSERT_EQ(ledger.pricedRows.size(), 2U);
    EXPECT_EQ(ledger.pricedRows[0].marketPrice, collectionPricingLedgerBuilderDec("40.00"));
    EXPECT_TRUE(ledger.pricedRows[0].isManualValue());
    EXPECT_FALSE(ledger.pricedRows[1].isManualValue());
    EXPECT_EQ(ledger.pricedRows[1].valueSource, ValuationSourceKind::tcgplayerMarket);
}

TEST(CollectionPricingLedgerBuilderTest, RelevantSnapshotsKeepTheCardAndVariantInOrder)
{
    // The market values 1 to 5 act as labels that show which snapshots were kept and in what
    // order.
    const std::vector<PriceSnapshot> snapshots{
        collectionPricingLedgerBuilderSnapshot("card-1", "1", "USD", "var-a"),
        collectionPricingLedgerBuilderSnapshot("card-2", "2", "USD", "var-a"),
        collectionPricingLedgerBuilderSnapshot("card-1", "3"),
        collectionPricingLedgerBuilderSnapshot(std::nullopt, "4", "USD", "var-a"),
        collectionPricingLedgerBuilderSnapshot("card-1", "5", "USD", "var-b")};
    struct Case {
        std::optional<const char*> variant;
        std::vector<const char*> expectedMarkets;
    };
    // Without a variant, all three snapshots of card-1 are kept, including those that name one.
    // With var-a, only the first remains: the second belongs to another card, the third names no
    // variant and the fourth names no card. An unknown variant gives an empty result, with no
    // fallback to the card's other prices.
    const Case cases[] = {
        {std::nullopt, {"1", "3", "5"}},
        {"var-a", {"1"}},
        {"var-c", {}},
    };
    for (const auto& testCase : cases) {
        const auto variant =
            testCase.variant ? std::optional<CardVariantID>(CardVariantID(*testCase.variant)) : std::nullopt;
        std::vector<Decimal> markets;
        for (const auto& kept :
             CollectionPricingLedgerBuilder::relevantSnapshots(snapshots, CardID("card-1"), variant)) {
            markets.push_back(*kept.market);
        }
        std::vector<Decimal> expected;
        for (const auto* market : testCase.expectedMarkets) {
            expected.push_back(collectionPricingLedgerBuilderDec(market));
        }
        EXPECT_EQ(markets, expected) << testCase.variant.value_or("none");
    }
}

// Rows are made directly, bypassing the builder. The set and series names are the same for all, so
// a search for either must return the whole list.
CollectionPricingLedgerRow ledgerRow(const char* id, const char* title, std::optional<const char*> total,
                                     std::optional<const char*> collectorNumber = std::nullopt,
                                     std::optional<const char*> variantName = std::nullopt)
{
    CollectionPricingLedgerRow result;
    result.id = CollectionItemID(id);
    result.title = title;
    result.setName = "Jungle";
    result.seriesName = "Original";
    if (collectorNumber) {
        result.collectorNumber = *collectorNumber;
    }
    if (variantName) {
        result.variantName = *variantName;
    }
    if (total) {
        result.totalValue = collectionPricingLedgerBuilderDec(*total);
    }
    result.currency = "USD";
    return result;
}

TEST(CollectionPricingLedgerBuilderTest, MatchingIgnoresCaseAndAccentsAcrossTheNamedFields)
{
    const std::vector<CollectionPricingLedgerRow> rows{
        ledgerRow("a", "PIKACHU", std::nullopt, "58/102"), ledgerRow("b", "Flabébé", std::nullopt),
        ledgerRow("c", "Snorlax", std::nullopt, std::nullopt, "Reverse Holo")};
    struct Case {
        const char* search;
        std::vector<const char*> expectedIDs;
    };
    // Blank text, including a newline, filters nothing, and surrounding spaces are ignored.
    // Matching works on parts of a field, so "58/1" finds 58/102, and "flabebe" finds the accented
    // title. The fields covered are title, collector number, variant name, set and series.
    const Case cases[] = {
        {"   \n", {"a", "b", "c"}}, {"pikachu", {"a"}},          {" flabebe ", {"b"}},          {"58/1", {"a"}},
        {"reverse", {"c"}},         {"jungle", {"a", "b", "c"}}, {"original", {"a", "b", "c"}}, {"mew", {}},
    };
    for (const auto& testCase : cases) {
        std::vector<std::string> ids;
        for (const auto& kept : CollectionPricingLedgerBuilder::matching(rows, testCase.search)) {
            ids.push_back(kept.id.rawValue());
        }
        EXPECT_EQ(ids, std::vector<std::string>(testCase.expectedIDs.begin(), testCase.expectedIDs.end()))
            << '"' << testCase.search << '"';
    }
}

TEST(CollectionPricingLedgerBuilderTest, VisibleValueSumsExactlyAndIsNoneWithoutTotals)
{
    using CollectionPricingLedgerBuilder::visibleValue;
    // No rows and rows without totals both give no value rather than zero, so a caller has to
    // handle the empty result.
    EXPECT_FALSE(visibleValue({}));
    EXPECT_FALSE(visibleValue({ledgerRow("a", "A", std::nullopt)}));
    // The row without a total is skipped and doesn't void the sum: 1.10 + 2.20 = 3.3 exactly.
    // Decimal equality ignores trailing zeros, so 3.30 compares equal.
    const auto total =
        visibleValue({ledgerRow("a", "A", "1.10"), ledgerRow("b", "B", std::nullopt), ledgerRow("c", "C", "2.20")});
    ASSERT_TRUE(total);
    EXPECT_EQ(total->description(), "3.3");
    EXPECT_EQ(*total, collectionPricingLedgerBuilderDec("3.30"));
}

} // namespace
} // namespace tessavane
