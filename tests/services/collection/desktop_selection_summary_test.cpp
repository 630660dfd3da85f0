/*
 * Checks how a list of collection records is folded into one summary: counts, a total value in one
 * currency, and for each shared attribute a single value, none or mixed. A test describes its
 * records as small shapes, record() turns each into a full collection record, and
 * DesktopSelectionSummary::make() reduces the list.
 */
#include "foundation/localization/l10n.h"
#include "services/collection/desktop_selection_summary.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The parse result is dereferenced without a check, so the text must be a valid decimal.
Decimal amount(std::string_view text)
{
    return *Decimal::fromString(text);
}

// The tests set these by designated initializers, which must follow the order of declaration; a
// field moved here breaks the calls that name it.
struct RecordShape {
    std::int64_t quantity = 1;
    std::optional<std::string> manual;
    std::optional<std::string> manualCurrency;
    std::optional<std::string> estimated;
    std::string setName = "Base";
    std::optional<std::string> condition;
    std::string location;
    bool favorite = false;
    bool trade = false;
    bool sale = false;
};

CollectionItemRecord record(const RecordShape& shape)
{
    // The counter lives as long as the test program, so two records made from equal shapes still
    // get different IDs.
    static int next = 0;
    CollectionItemRecord result;
    result.item.id = CollectionItemID("item-" + std::to_string(++next));
    result.item.quantity = shape.quantity;
    // An amount is copied only when the shape has one, which keeps "no value" apart from a value
    // of zero; the cases below expect different results for the two.
    if (shape.manual) {
        result.item.manualEstimatedValue = amount(*shape.manual);
    }
    result.item.manualValueCurrency = shape.manualCurrency;
    if (shape.estimated) {
        result.item.estimatedValue = amount(*shape.estimated);
    }
    result.setName = shape.setName;
    result.conditionName = shape.condition;
    result.locationPath = shape.location;
    result.ownedCardFavorite = shape.favorite;
    result.item.isForTrade = shape.trade;
    result.item.isForSale = shape.sale;
    return result;
}

TEST(DesktopSelectionSummaryTest, NoRecordsGiveNothingShared)
{
    const auto summary = DesktopSelectionSummary::make({}, "USD");
    EXPECT_EQ(summary.cardCount, 0);
    EXPECT_EQ(summary.totalCopies, 0);
    EXPECT_EQ(summary.estimatedValue, std::nullopt);
    EXPECT_EQ(summary.commonSet, std::nullopt);
    // An empty selection gives none, which is distinct from mixed and from a shared false or a
    // shared empty text.
    EXPECT_EQ(summary.condition, DesktopMixedValue<std::string>::none());
    EXPECT_EQ(summary.favorite, DesktopMixedValue<bool>::none());
    EXPECT_EQ(summary.sale, DesktopMixedValue<bool>::none());
    EXPECT_EQ(summary.locationDisplay(), std::nullopt);
    EXPECT_EQ(summary.conditionDisplay(), std::nullopt);
}

struct ValueCase {
    const char* name;
    std::vector<RecordShape> records;
    std::int64_t copies;
    std::optional<std::string> value;
};

TEST(DesktopSelectionSummaryTest, ValueIsPerCopyValueTimesQuantityInTheSummaryCurrency)
{
    // The one rate turns 1 EUR into 1.5 USD. There is none for GBP, which the cases use as the
    // currency that can't be converted.
    const std::vector<CurrencyRate> rates{
        {.sourceCurrency = "EUR", .destinationCurrency = "USD", .rate = amount("1.5")}};
    // In the converted case, 2 copies at 4 EUR are 8 EUR, or 12 USD, and the automatic value of 1
    // brings the total to 13. Without a rate the 4 GBP are left out of the value, yet that copy
    // still counts, hence 2 copies worth 1.
    const std::vector<ValueCase> cases{
        {"quantity multiplies", {{.quantity = 3, .estimated = "2"}}, 3, "6"},
        {"manual before automatic", {{.quantity = 2, .manual = "5", .estimated = "1"}}, 2, "10"},
        {"no values stay absent", {{}, {}}, 2, std::nullopt},
        {"a zero value counts", {{.estimated = "0"}}, 1, "0"},
        {"other currency converted",
         {{.quantity = 2, .manual = "4", .manualCurrency = "EUR"}, {.estimated = "1"}},
         3,
         "13"},
        {"no rate leaves it out", {{.manual = "4", .manualCurrency = "GBP"}, {.estimated = "1"}}, 2, "1"},
        {"only unconvertible values", {{.manual = "4", .manualCurrency = "GBP"}}, 1, std::nullopt},
        {"same currency as it is", {{.manual = "4", .manualCurrency = "USD"}}, 1, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CollectionItemRecord> records;
        for (const auto& shape : c.records) {
            records.push_back(record(shape));
        }
        const auto summary = DesktopSelectionSummary::make(records, "USD", rates);
        // Cards are records and copies are the sum of their quantities: the first case is 1 card
        // with 3 copies.
        EXPECT_EQ(summary.cardCount, static_cast<std::int64_t>(records.size()));
        EXPECT_EQ(summary.totalCopies, c.copies);
        EXPECT_EQ(summary.estimatedValue, c.value ? std::optional(amount(*c.value)) : std::nullopt);
        EXPECT_EQ(summary.currency, "USD");
    }
}

TEST(DesktopSelectionSummaryTest, SharedAttributesReduceToOneValueOrMixed)
{
    // A record with an empty set name doesn't spoil the common set, while two different names
    // leave none.
    const auto commonA = DesktopSelectionSummary::make(
        {record({.setName = "A"}), record({.setName = ""}), record({.setName = "A"})}, "USD");
    EXPECT_EQ(commonA.commonSet, std::optional<std::string>("A"));
    EXPECT_EQ(DesktopSelectionSummary::make({record({.setName = "A"}), record({.setName = "B"})}, "USD").commonSet,
              std::nullopt);

    // Only the first record has a condition, and one present beside one absent counts as mixed.
    // Both are for trade and neither is for sale, so those two reduce to a plain true and false.
    const auto mixed = DesktopSelectionSummary::make(
        {record({.condition = "Near Mint", .location = "Binder", .favorite = true, .trade = true}),
         record({.location = "Box", .trade = true})},
        "USD");
    EXPECT_EQ(mixed.condition, DesktopMixedValue<std::string>::mixed());
    EXPECT_EQ(mixed.conditionDisplay(), L10n::text("desktop.mixed"));
    EXPECT_EQ(mixed.locationDisplay(), L10n::text("desktop.multiple_locations"));
    EXPECT_EQ(mixed.favorite, DesktopMixedValue<bool>::mixed());
    EXPECT_EQ(mixed.trade, DesktopMixedValue<bool>::of(true));
    EXPECT_EQ(mixed.sale, DesktopMixedValue<bool>::of(false));

    // Neither record has a condition here, so they agree on the empty text, which the display form
    // turns into nothing to show.
    const auto shared =
        DesktopSelectionSummary::make({record({.location = "Binder"}), record({.location = "Binder"})}, "USD");
    EXPECT_EQ(shared.locationDisplay(), std::optional<std::string>("Binder"));
    EXPECT_EQ(shared.condition, DesktopMixedValue<std::string>::of(""));
    EXPECT_EQ(shared.conditionDisplay(), std::nullopt);
}

} // namespace
} // namespace tessavane
