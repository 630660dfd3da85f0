/*
 * Checks the sort key made from a collector number and the orders in which missing cards are
 * listed. Each sorting test builds records in a shuffled order, sorts them by one criterion and
 * compares the resulting IDs, so the ID given to a record serves as its label in the expected
 * list. Several records tie on purpose to pin down what decides between equals.
 */
#include "services/collection/collector_number_ordering.h"
#include "services/collection/missing_cards_sort_engine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

MissingCardRecord missingRecord(std::string id, std::optional<std::string> number, std::string name = "Card",
                                std::optional<std::string> price = std::nullopt)
{
    MissingCardRecord record;
    record.summary.id = CardID(std::move(id));
    record.summary.collectorNumber = std::move(number);
    record.summary.name = std::move(name);
    // Price and currency are set together or not at all; a record without them is what the value
    // sorts treat as unpriced.
    if (price) {
        record.cachedPrice = Decimal::fromString(*price);
        record.cachedCurrency = "USD";
    }
    return record;
}

std::vector<std::string> recordIDs(const std::vector<MissingCardRecord>& records)
{
    std::vector<std::string> ids;
    for (const auto& record : records) {
        ids.push_back(record.summary.id.rawValue());
    }
    return ids;
}

TEST(CollectorNumberOrderingTest, KeysSplitPrefixAndDigits)
{
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    // The key compares a flag for having a prefix, the prefix, the number and the whole text, the
    // letters in upper case. For "25a" the number is 25 and the suffix survives only in the text.
    // Where there are no digits the number is the largest integer, which puts "SVP" after "SVP5".
    const std::vector<std::pair<std::optional<std::string>, CollectorNumberOrdering::SortKey>> cases = {
        {"25", {0, "", 25, "25"}},           {"TG05", {1, "TG", 5, "TG05"}},
        {"25a", {0, "", 25, "25A"}},         {std::nullopt, {0, "", largest, ""}},
        {"svp", {1, "SVP", largest, "SVP"}},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(CollectorNumberOrdering::sortKey(number), expected) << number.value_or("<none>");
    }
}

TEST(MissingCardsSortEngineTest, CollectorNumberOrderGroupsPrefixes)
{
    // Numbers compare by value, so TG2 comes before TG10. Plain numbers come before prefixed ones,
    // and the prefixes follow each other alphabetically. "SV3" and "sv3" make the same key, so the
    // ID decides and a-sv3 leads although it is given last.
    const std::vector<MissingCardRecord> records = {
        missingRecord("sv001", "SV001"), missingRecord("n250", "250"), missingRecord("tg10", "TG10"),
        missingRecord("tg2", "TG2"),     missingRecord("svp", "SVP"),  missingRecord("svp5", "SVP5"),
        missingRecord("n26", "26"),      missingRecord("n25a", "25a"), missingRecord("b-sv3", "SV3"),
        missingRecord("a-sv3", "sv3"),
    };
    EXPECT_EQ(
        recordIDs(MissingCardsSortEngine::sort(records, MissingCardSort::collectorNumber, true)),
        (std::vector<std::string>{"n25a", "n26", "n250", "sv001", "a-sv3", "b-sv3", "svp5", "svp", "tg2", "tg10"}));
}

TEST(MissingCardsSortEngineTest, ValueSortsIgnoreDirectionAndPutUnpricedLast)
{
    // 1.5 and 1.50 are the same amount, so cheap and alsoCheap tie. They keep this order under
    // both value sorts, while the unpriced record stays at the end.
    const std::vector<MissingCardRecord> records = {
        missingRecord("none", "1", "A"),
        missingRecord("cheap", "2", "B", "1.5"),
        missingRecord("dear", "3", "C", "20"),
        missingRecord("alsoCheap", "4", "D", "1.50"),
    };
    // Each value sort carries its own direction in its name, so the flag must make no difference.
    for (const bool ascending : {true, false}) {
        EXPECT_EQ(recordIDs(MissingCardsSortEngine::sort(records, MissingCardSort::estimatedValueAscending, ascending)),
                  (std::vector<std::string>{"cheap", "alsoCheap", "dear", "none"}));
        EXPECT_EQ(
            recordIDs(MissingCardsSortEngine::sort(records, MissingCardSort::estimatedValueDescending, ascending)),
            (std::vector<std::string>{"dear", "cheap", "alsoCheap", "none"}));
    }
}

TEST(MissingCardsSortEngineTest, RarityAndNameSortsKeepTiesAscending)
{
    // The named record has a rarity name but no sort order: it ranks above 5, so it is last of the
    // rated ones ascending and first descending. The record with neither stays at the end both
    // ways.
    auto common = missingRecord("common", "3", "Abra");
    common.summary.raritySortOrder = 1;
    auto rare = missingRecord("rare", "2", "Abra");
    rare.summary.raritySortOrder = 5;
    auto named = missingRecord("named", "1", "Zubat");
    named.summary.rarityName = "Promo";
    auto none = missingRecord("none", "4", "Mew");
    const std::vector<MissingCardRecord> records = {none, named, rare, common};
    EXPECT_EQ(recordIDs(MissingCardsSortEngine::sort(records, MissingCardSort::rarity, true)),
              (std::vector<std::string>{"common", "rare", "named", "none"}));
    EXPECT_EQ(recordIDs(MissingCardsSortEngine::sort(records, MissingCardSort::rarity, false)),
              (std::vector<std::string>{"named", "rare", "common", "none"}));
    // Equal names under a descending sort follow ascending collector numbers.
    EXPECT_EQ(recordIDs(MissingCardsSortEngine::sort(records, MissingCardSort::name, false)),
              (std::vector<std::string>{"named", "none", "rare", "common"}));
}

} // namespace
} // namespace tessavane
