/*
 * Checks how activity times are compared with an item's creation time, and how the addition that
 * first created an item is picked from its history. The date helpers allow a difference of one
 * second and compare plain text when the values are not dates. The choice of addition is tested
 * with rows built around one fixed item time, so only their distance from it matters.
 */
#include "models/cloud_sync/collection_activity_history.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace tessavane {
namespace {

TEST(CollectionActivityHistoryTest, DateRulesAllowOneSecondAndFallBackToTextOrder)
{
    struct Case {
        std::optional<std::string> activity;
        std::optional<std::string> item;
        bool original;
    };
    // One second apart still counts as the original add, while 1.5 seconds does not. Text that is
    // no date must match exactly, and an empty or missing activity time never counts, even when
    // the item's is empty too.
    for (const auto& [activity, item, original] : std::initializer_list<Case>{
             {"2025-01-01T10:00:00.000Z", "2025-01-01T10:00:01.000Z", true},
             {"2025-01-01T10:00:00.000Z", "2025-01-01T10:00:01.500Z", false},
             {"someday", "someday", true},
             {"someday", "another", false},
             {"", "", false},
             {std::nullopt, "2025-01-01T10:00:00.000Z", false},
         }) {
        EXPECT_EQ(CollectionActivityHistory::isOriginalAddTimestamp(activity, item), original)
            << activity.value_or("-");
    }
    // Exactly one second is still within the tolerance, and one millisecond more is clearly
    // earlier.
    EXPECT_FALSE(CollectionActivityHistory::activityIsMeaningfullyEarlier("2025-01-01T10:00:00.000Z",
                                                                          "2025-01-01T10:00:01.000Z"));
    EXPECT_TRUE(CollectionActivityHistory::activityIsMeaningfullyEarlier("2025-01-01T10:00:00.000Z",
                                                                         "2025-01-01T10:00:01.001Z"));
    EXPECT_TRUE(CollectionActivityHistory::activityIsMeaningfullyEarlier("a", "b"));
    // The order is strict, so equal values are not before each other, as sorting requires. It has
    // no tolerance: one millisecond is enough on the next line.
    EXPECT_FALSE(CollectionActivityHistory::activityDateOrder("b", "b"));
    EXPECT_TRUE(CollectionActivityHistory::activityDateOrder("2025-01-01T10:00:00.000Z", "2025-01-01T10:00:00.001Z"));
}

// Item time and quantities are the same for all rows, which leaves id, source and activity time to
// tell candidates apart.
AdditionRow addition(const char* id, const char* source, const char* time)
{
    return AdditionRow{.id = id,
                       .source = source,
                       .quantity = 1,
                       .createdAt = time,
                       .itemCreatedAt = "2025-01-01T10:00:00.000Z",
                       .itemQuantity = 1};
}

TEST(CollectionActivityHistoryTest, TheRealFirstAdditionIsTheOneThatCreatedTheItemUnlessOneIsClearlyEarlier)
{
    const auto hourLater = addition("later", "system", "2025-01-01T11:00:00.000Z");
    const auto atCreation = addition("at", "system", "2025-01-01T10:00:00.000Z");
    // Half a second before the item: the earliest, yet not meaningfully earlier, so the entry at creation wins.
    EXPECT_EQ(CollectionActivityHistory::canonicalInitialAddition(
                  {addition("import", "import", "2025-01-01T09:59:59.500Z"), atCreation, hourLater})
                  ->id,
              "at");
    // Five seconds before the item exceeds the tolerance, so the import now wins although an entry
    // at the creation time exists.
    EXPECT_EQ(CollectionActivityHistory::canonicalInitialAddition(
                  {addition("import", "import", "2025-01-01T09:59:55.000Z"), atCreation, hourLater})
                  ->id,
              "import");
    // A lone entry is returned even when it is an hour late and matches neither rule; only an
    // empty list gives no result.
    EXPECT_EQ(CollectionActivityHistory::canonicalInitialAddition({hourLater})->id, "later");
    EXPECT_FALSE(CollectionActivityHistory::canonicalInitialAddition({}).has_value());
}

} // namespace
} // namespace tessavane
