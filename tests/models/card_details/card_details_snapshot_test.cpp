/*
 * Pins down how a card details snapshot derives its collection value and currency, how snapshots
 * and identities compare, and how a valuation row is filled from a collection record. Small
 * builders make copies, line valuations and market valuations, which the tests assemble into
 * snapshots by hand. The item id links a copy to its valuation, so the tests use the same id text
 * for the copy and for the key of its valuation. Fields a test leaves alone keep their defaults,
 * and several expectations rest on those defaults.
 */
#include "models/card_details/card_details_snapshot.h"

#include <gtest/gtest.h>
#include <unordered_set>

namespace tessavane {
namespace {

// The text must be a valid decimal, because the parse result is dereferenced without a check and
// an empty optional has no value to read.
Decimal amount(const char* text)
{
    return *Decimal::fromString(text);
}

// Copies built here share one card id and differ just in their item id, as several owned copies of
// the same card would.
CollectionItemRecord copyNamed(const char* id)
{
    CollectionItemRecord record;
    record.item.id = CollectionItemID(id);
    record.item.cardID = CardID("card-1");
    return record;
}

ItemValuation valuationOf(std::optional<Decimal> lineValue, std::string currency)
{
    ItemValuation valuation;
    valuation.lineValue = lineValue;
    valuation.valuation.currency = std::move(currency);
    return valuation;
}

// The currency defaults to USD so that it differs from the EUR and GBP given to copies, which lets
// an expectation tell which source named the currency.
CardValuation marketAt(std::optional<Decimal> value, std::string currency = "USD")
{
    CardValuation valuation;
    valuation.amount = value;
    valuation.currency = std::move(currency);
    return valuation;
}

// The copies list stays empty here, so the value comes from the focused copy's own line or from
// the market amount times the owned quantity.
TEST(CardDetailsSnapshotTest, CollectionValueTakesTheFirstRuleThatApplies)
{
    struct Case {
        const char* name;
        std::int64_t ownedCopyCount;
        std::int64_t ownedQuantity;
        std::optional<Decimal> focusedLineValue;
        std::optional<Decimal> market;
        std::optional<Decimal> expected;
    };
    // With two entries and a quantity of 3, the market gives 3 × 4.00 = 12.00 and the focused line
    // of 12.50 is passed over. Without a market amount that case yields no value instead of
    // falling back to 12.50. A single entry lacking a line value takes 2 × 4.00 = 8.00. Owning
    // nothing gives an empty result, not zero.
    const Case cases[] = {
        {"only entry uses its own line value", 1, 1, amount("12.50"), amount("4.00"), amount("12.50")},
        {"several entries use the market estimate", 2, 3, amount("12.50"), amount("4.00"), amount("12.00")},
        {"several entries without a market amount", 2, 3, amount("12.50"), std::nullopt, std::nullopt},
        {"no line value falls to the market", 1, 2, std::nullopt, amount("4.00"), amount("8.00")},
        {"nothing owned has no value", 0, 0, std::nullopt, amount("4.00"), std::nullopt},
    };
    for (const Case& test : cases) {
        CardDetailsSnapshot snapshot;
        snapshot.ownedCopyCount = test.ownedCopyCount;
        snapshot.ownedQuantity = test.ownedQuantity;
        snapshot.focusedCopy = copyNamed("item-1");
        snapshot.copyValuations.emplace(CollectionItemID("item-1"), valuationOf(test.focusedLineValue, "EUR"));
        snapshot.marketValuation = marketAt(test.market);
        EXPECT_EQ(snapshot.collectionValue(), test.expected) << test.name;
        // The focused copy's valuation names the currency even when its line value is empty or the
        // amount came from the USD market.
        EXPECT_EQ(snapshot.collectionValueCurrency(), "EUR") << test.name;
    }
}

TEST(CardDetailsSnapshotTest, ListedCopiesAreSummedAndNameTheCurrency)
{
    CardDetailsSnapshot snapshot;
    snapshot.ownedQuantity = 5;
    // The order b, a, c is deliberate: b has a valuation without a line value and stands first, so
    // picking the currency by smallest id or by first usable amount would answer EUR and fail.
    snapshot.copies = {copyNamed("b"), copyNamed("a"), copyNamed("c")};
    snapshot.copyValuations.emplace(CollectionItemID("a"), valuationOf(amount("1.25"), "EUR"));
    snapshot.copyValuations.emplace(CollectionItemID("b"), valuationOf(std::nullopt, "GBP"));
    snapshot.copyValuations.emplace(CollectionItemID("c"), valuationOf(amount("2.00"), "EUR"));
    snapshot.marketValuation = marketAt(amount("100"));

    // The sum is 1.25 + 2.00 = 3.25, with b adding nothing. The market route would give 5 × 100 =
    // 500, so listed line values take precedence over it.
    EXPECT_EQ(snapshot.collectionValue(), amount("3.25"));
    // The first listed copy with any valuation names the currency, with or without a line value.
    EXPECT_EQ(snapshot.collectionValueCurrency(), "GBP");
}

TEST(CardDetailsSnapshotTest, CurrencyFallsToTheMarketAndThenToNone)
{
    CardDetailsSnapshot snapshot;
    EXPECT_EQ(snapshot.collectionValueCurrency(), std::nullopt);
    // A market valuation without an amount still names its currency, yet it cannot produce a
    // value, even once the owned quantity is 2.
    snapshot.marketValuation = marketAt(std::nullopt, "JPY");
    EXPECT_EQ(snapshot.collectionValueCurrency(), "JPY");
    snapshot.ownedQuantity = 2;
    EXPECT_EQ(snapshot.collectionValue(), std::nullopt);
}

TEST(CardDetailsSnapshotTest, SnapshotsDifferingInOneFieldAreUnequal)
{
    CardDetailsSnapshot base;
    base.focusedCopy = copyNamed("item-1");
    base.copyValuations.emplace(CollectionItemID("item-1"), valuationOf(amount("1"), "USD"));

    // Both variants are copied from the untouched base, so each differs from it in exactly one
    // field and a comparison that skipped that field would be caught.
    CardDetailsSnapshot otherValuations = base;
    otherValuations.copyValuations.begin()->second.lineValue = amount("2");
    CardDetailsSnapshot otherCount = base;
    otherCount.ownedCopyCount = 3;

    EXPECT_EQ(base, CardDetailsSnapshot(base));
    EXPECT_NE(base, otherValuations);
    EXPECT_NE(base, otherCount);
}

TEST(CardDetailsSnapshotTest, IdentitiesCompareAndHashByCaseAndIdentifier)
{
    // Both identities carry the text "x", so just the kind of identity can keep them apart.
    const auto catalog = CardDetailsIdentity::catalog(CardID("x"));
    const auto owned = CardDetailsIdentity::owned(CollectionItemID("x"));
    EXPECT_NE(catalog, owned);
    EXPECT_EQ(catalog, CardDetailsIdentity::catalog(CardID("x")));
    // Three values go in, but the third equals the first, leaving two. This needs equal identities
    // to hash equally, otherwise the duplicate could survive.
    const std::unordered_set<CardDetailsIdentity> identities{catalog, owned, CardDetailsIdentity::catalog(CardID("x"))};
    EXPECT_EQ(identities.size(), 2U);
}

TEST(CardDetailsSnapshotTest, OwnedValuationRowTakesTheCatalogFieldsWhenKnown)
{
    CollectionItemRecord record = copyNamed("item-9");
    record.item.quantity = 3;
    record.item.cardVariantID = CardVariantID("variant-1");
    record.item.purchasePrice = amount("2.50");
    record.item.manualEstimatedValue = amount("7");
    record.cardName = "Pikachu";
    record.setName = "Base";
    record.variantKey = "holo";

    // Without catalog detail, the set id and provider card id are empty strings while the Pokémon
    // fields are empty optionals. The record's set name "Base" and card name "Pikachu" are not
    // used to fill those gaps.
    const OwnedValuationRow bare = ownedValuationRow(record, std::nullopt);
    EXPECT_EQ(bare.itemID, CollectionItemID("item-9"));
    EXPECT_EQ(bare.setID.rawValue(), "");
    EXPECT_EQ(bare.providerCardID, "");
    EXPECT_EQ(bare.pokemonID, std::nullopt);
    EXPECT_EQ(bare.pokemonName, std::nullopt);
    EXPECT_EQ(bare.quantity, 3);
    EXPECT_EQ(bare.variantID, CardVariantID("variant-1"));
    EXPECT_EQ(bare.variantKey, "holo");
    EXPECT_EQ(bare.purchasePrice, amount("2.50"));
    EXPECT_EQ(bare.manualEstimatedValue, amount("7"));
    EXPECT_EQ(bare.cardName, "Pikachu");

    CatalogCardDetail detail;
    detail.set.id = SetID("base1");
    detail.card.providerCardID = "base1-58";
    PokemonCardLink first;
    first.pokemon.id = PokemonID("pikachu");
    first.pokemon.name = "Pikachu";
    PokemonCardLink second;
    second.pokemon.id = PokemonID("raichu");
    second.pokemon.name = "Raichu";
    // Two links are supplied so the expectations below show that the first in list order is taken
    // for the row.
    detail.pokemon = {first, second};

    const OwnedValuationRow full = ownedValuationRow(record, detail);
    EXPECT_EQ(full.setID, SetID("base1"));
    EXPECT_EQ(full.providerCardID, "base1-58");
    EXPECT_EQ(full.pokemonID, PokemonID("pikachu"));
    EXPECT_EQ(full.pokemonName, "Pikachu");
}

} // namespace
} // namespace tessavane
