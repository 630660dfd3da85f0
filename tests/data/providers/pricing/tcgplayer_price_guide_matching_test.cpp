/*
 * Checks the rules that tie a card to one row of the price guide, using products and prices built
 * in memory. A card identifier is split into a set code and a number, the set code leads to a
 * group abbreviation or a fixed group, and the number and finish key then select a product and its
 * price row. Where no single usable row remains, the selection answers with a reason in place of a
 * quote.
 */
#include "data/providers/pricing/tcgplayer_price_guide_matching.h"

#include <gtest/gtest.h>
#include <limits>

namespace tessavane {
namespace {

// "Number" comes after "Rarity" in the extended data, so the collector number has to be found by
// name and not by position.
TCGplayerGuideProduct guideMatchingProduct(std::int64_t id, std::string number)
{
    return {id, "Card " + std::to_string(id), "https://www.tcgplayer.com/product/" + std::to_string(id),
            "2026-02-01T00:00:00", std::vector<TCGplayerGuideExtendedData>{{"Rarity", "Rare"}, {"Number", number}}};
}

TCGplayerGuidePrice guideMatchingRow(std::int64_t product, std::string subtype, std::optional<double> market,
                                     std::optional<double> low = std::nullopt,
                                     std::optional<double> high = std::nullopt)
{
    TCGplayerGuidePrice row;
    row.productId = product;
    row.subTypeName = std::move(subtype);
    row.marketPrice = market;
    row.lowPrice = low;
    row.highPrice = high;
    return row;
}

TEST(TCGplayerPrintingIdentityTest, CardIdentifiersAndCollectorNumbers)
{
    using TCGplayerPrintingIdentity::collectorNumber;
    using TCGplayerPrintingIdentity::components;
    // The identifier splits at its hyphen and leading zeros are dropped, so "sv03.5-007" gives
    // "sv03.5" and 7. Both sides are required, and the right one must be a plain number, which
    // "SM01" is not.
    EXPECT_EQ(components("swsh12pt5-160"), std::pair(std::string("swsh12pt5"), 160));
    EXPECT_EQ(components("sv03.5-007"), std::pair(std::string("sv03.5"), 7));
    for (const char* id : {"smp-SM01", "sv1", "-12", "sv1-"}) {
        EXPECT_FALSE(components(id)) << id;
    }

    // The number before the slash counts, so "025/198" gives 25, but an empty part is passed over
    // and "/198" gives 198. Surrounding blanks are ignored. What remains must be ASCII digits
    // throughout, which rules out "12a" and the Arabic digits, and must fit an int, which
    // 99999999999 does not.
    const struct {
        const char* text;
        std::optional<int> expected;
    } numbers[] = {
        {"025/198", 25},
        {"/198", 198},
        {" 7\t", 7},
        {"007", 7},
        {"SV049", std::nullopt},
        {"TG12", std::nullopt},
        {"12a", std::nullopt},
        {"H5", std::nullopt},
        {"", std::nullopt},
        {"99999999999", std::nullopt},
        {"١٢", std::nullopt},
    };
    for (const auto& testCase : numbers) {
        EXPECT_EQ(collectorNumber(testCase.text), testCase.expected) << testCase.text;
    }
}

TEST(TCGplayerSetAbbreviationTest, AliasesOrTheCodeInUpperCase)
{
    EXPECT_EQ(TCGplayerSetAbbreviation::abbreviation("sv1"), "SV1");
    // Aliases are found whatever the letter case: "2017SM" and "2012bw" are written differently
    // and both resolve, while a code without an alias is just put in upper case.
    EXPECT_EQ(TCGplayerSetAbbreviation::abbreviation("2017SM"), "M17");
    EXPECT_EQ(TCGplayerSetAbbreviation::abbreviation("2012bw"), "M12");
    EXPECT_EQ(TCGplayerSetAbbreviation::fixedGroupID("BW1"), 1400);
    // The fixed group belongs to the exact code "bw1", not to every code that begins with "bw".
    EXPECT_FALSE(TCGplayerSetAbbreviation::fixedGroupID("bw2"));
}

TEST(TCGplayerFinishSelectionTest, MoneyKeepsFourPlacesOfUsableFigures)
{
    // The fifth decimal rounds and is not cut off: 1.23456 becomes 1.2346, not 1.2345. Unusable
    // figures become absent instead of raising an error.
    const struct {
        std::optional<double> value;
        std::optional<const char*> expected;
    } cases[] = {
        {1.23456, "1.2346"},
        {0.0, "0"},
        {3.5, "3.5"},
        {-1.0, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {1e300, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        const auto expected = testCase.expected ? Decimal::fromString(*testCase.expected) : std::optional<Decimal>();
        EXPECT_EQ(TCGplayerFinishSelection::money(testCase.value), expected) << testCase.value.value_or(-999);
    }
}

TEST(TCGplayerFinishSelectionTest, SelectionFindsTheOneProductAndRowOfAFinish)
{
    using Reason = TCGplayerUnavailabilityReason;
    // Products 2 and 3 write their numbers differently, "012/198" and "12", yet both stand for 12
    // and so compete for the same card.
    const std::vector<TCGplayerGuideProduct> products{guideMatchingProduct(1, "025/198"),
                                                      guideMatchingProduct(2, "012/198"), guideMatchingProduct(3, "12"),
                                                      guideMatchingProduct(4, "030")};
    const std::vector<TCGplayerGuidePrice> prices{
        guideMatchingRow(1, "Normal", 0.25),
        guideMatchingRow(1, "Holofoil", 3.5),
        guideMatchingRow(1, "1st Edition", 8.0),
        guideMatchingRow(1, "1st Edition Holofoil", 9.0),
        guideMatchingRow(2, "Holofoil", 1.0),
        guideMatchingRow(3, "Holofoil", 2.0),
        guideMatchingRow(3, "Normal", std::nullopt, 0.1),
        guideMatchingRow(4, "Holofoil", std::nullopt, 0.5),
        guideMatchingRow(4, "Normal", std::nullopt, 0.5, 1.5),
    };
    // Flattens a match into one comparable value: "product:market", "product:low figure" when
    // there is no market price, or the reason. The low price is dereferenced unchecked, so a
    // selected quote without a market price must have one.
    const auto marketOf = [&](int number, const char* key) -> std::variant<std::string, Reason> {
        const auto match = TCGplayerFinishSelection::select(products, prices, number, key);
        if (const auto* quote = std::get_if<TCGplayerFinishSelection::SelectedQuote>(&match)) {
            return std::to_string(quote->productID) + ":" +
                   (quote->market ? quote->market->description() : "low " + quote->low->description());
        }
        return std::get<Reason>(match);
    };
    using Outcome = std::variant<std::string, Reason>;
    EXPECT_EQ(marketOf(25, "holo"), Outcome("1:3.5"));
    // Product 1 has both "1st Edition" at 8 and "1st Edition Holofoil" at 9; the holofoil row
    // wins.
    EXPECT_EQ(marketOf(25, "first_edition"), Outcome("1:9"));
    // A known finish without a row is a missing listing, whereas a key the guide has no finish for
    // is a missing mapping.
    EXPECT_EQ(marketOf(25, "reverse"), Outcome(Reason::noMarketListing));
    EXPECT_EQ(marketOf(25, "promotional"), Outcome(Reason::mappingUnavailable));
    // Products 2 and 3 both have a priced holofoil row for number 12, so the card is ambiguous and
    // no product is guessed.
    EXPECT_EQ(marketOf(12, "holo"), Outcome(Reason::mappingUnavailable));
    EXPECT_EQ(marketOf(12, "normal"), Outcome(Reason::noMarketPrice));
    // A low price alone does not make a row usable. Product 4's normal row, with 0.5 and 1.5, has
    // both low and high and is accepted without a market price.
    EXPECT_EQ(marketOf(30, "holo"), Outcome(Reason::noMarketPrice));
    EXPECT_EQ(marketOf(30, "normal"), Outcome("4:low 0.5"));
    EXPECT_EQ(marketOf(99, "normal"), Outcome(Reason::noMarketListing));

    const auto selected = std::get<TCGplayerFinishSelection::SelectedQuote>(
        TCGplayerFinishSelection::select(products, prices, 25, "holo"));
    EXPECT_EQ(selected.productURL, "https://www.tcgplayer.com/product/1");
    EXPECT_EQ(selected.modifiedOn, "2026-02-01T00:00:00");
}

TEST(TCGplayerFinishSelectionTest, OnlyOneOfTwoNumberedProductsWithAUsableRowIsTaken)
{
    const std::vector<TCGplayerGuideProduct> products{guideMatchingProduct(5, "12"), guideMatchingProduct(6, "12")};
    // Product 5 has only a low price, so its row is unusable and drops out before ambiguity is
    // judged. That leaves product 6 as the single candidate.
    const std::vector<TCGplayerGuidePrice> prices{guideMatchingRow(5, "Holofoil", std::nullopt, 0.4),
                                                  guideMatchingRow(6, "Holofoil", 7.25)};
    const auto match = TCGplayerFinishSelection::select(products, prices, 12, "holo");
    ASSERT_TRUE(std::holds_alternative<TCGplayerFinishSelection::SelectedQuote>(match));
    EXPECT_EQ(std::get<TCGplayerFinishSelection::SelectedQuote>(match).productID, 6);
}

} // namespace
} // namespace tessavane
