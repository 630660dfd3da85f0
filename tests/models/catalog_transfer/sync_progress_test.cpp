/*
 * Checks how catalog counters become one overall fraction and how stages and statuses convert to
 * and from text. A table feeds a stage, a status and counters into SyncProgress and compares the
 * result of overallFraction, where an empty optional means that no fraction can be given. The
 * expected numbers place series work between 0.02 and 0.1 and set work between 0.12 and 1.0. Enum
 * conversions are checked separately, without any progress value.
 */
#include "models/catalog_transfer/sync_progress.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using syncProgressCount = std::optional<std::int64_t>;

// One row of the table; counters a row does not name keep their defaults, and an empty expected
// means no fraction rather than zero.
struct FractionCase {
    const char* name;
    SyncStage stage;
    SyncStatus status;
    CatalogBootstrapCounters counters;
    std::optional<double> expected;
};

TEST(SyncProgressTest, OverallFractionPerStage)
{
    // With a set total the fraction is 0.12 + 0.88 * done / total, so 3 of 10 sets gives 0.384. In
    // the cards and hydrate stages the current set adds its own share, at most one set: 50 of 100
    // cards makes 3.5 of 10, or 0.428, and 500 of 100 counts as 4 of 10, or 0.472. Series use 0.02
    // + 0.08 * done / total, so 10 of 20 gives 0.06. Completed status gives 1.0 whatever the
    // counters say.
    const FractionCase cases[] = {
        {"completed ignores counters",
         SyncStage::sets,
         SyncStatus::completed,
         {.setsCompleted = 1, .setsTotal = 10},
         1.0},
        {"completed without counters", SyncStage::idle, SyncStatus::completed, {}, 1.0},
        {"set phase", SyncStage::sets, SyncStatus::running, {.setsCompleted = 3, .setsTotal = 10}, 0.384},
        {"set phase, first set", SyncStage::sets, SyncStatus::running, {.setsCompleted = 0, .setsTotal = 10}, 0.12},
        {"cards of current set",
         SyncStage::cards,
         SyncStatus::running,
         {.setsCompleted = 3, .setsTotal = 10, .cardsInSetProcessed = 50, .cardsInSetTotal = 100},
         0.428},
        {"hydrate of current set",
         SyncStage::hydrate,
         SyncStatus::running,
         {.setsCompleted = 3, .setsTotal = 10, .cardsInSetProcessed = 50, .cardsInSetTotal = 100},
         0.428},
        {"card share capped at the set",
         SyncStage::cards,
         SyncStatus::running,
         {.setsCompleted = 3, .setsTotal = 10, .cardsInSetProcessed = 500, .cardsInSetTotal = 100},
         0.472},
        {"cards without set card total",
         SyncStage::cards,
         SyncStatus::running,
         {.setsCompleted = 3, .setsTotal = 10, .cardsInSetProcessed = 50, .cardsInSetTotal = 0},
         0.384},
        {"card counts outside card stages",
         SyncStage::images,
         SyncStatus::running,
         {.setsCompleted = 3, .setsTotal = 10, .cardsInSetProcessed = 50, .cardsInSetTotal = 100},
         0.384},
        {"more sets than total", SyncStage::sets, SyncStatus::running, {.setsCompleted = 12, .setsTotal = 10}, 1.0},
        {"more sets than total while writing cards",
         SyncStage::cards,
         SyncStatus::running,
         {.setsCompleted = 12, .setsTotal = 10, .cardsInSetProcessed = 1, .cardsInSetTotal = 2},
         1.0},
        {"set phase wins over series",
         SyncStage::sets,
         SyncStatus::running,
         {.seriesCompleted = 0, .seriesTotal = 20, .setsCompleted = 0, .setsTotal = 10},
         0.12},
        {"series all done", SyncStage::series, SyncStatus::running, {.seriesCompleted = 20, .seriesTotal = 20}, 0.1},
        {"series none done", SyncStage::series, SyncStatus::running, {.seriesCompleted = 0, .seriesTotal = 20}, 0.02},
        {"series halfway", SyncStage::series, SyncStatus::running, {.seriesCompleted = 10, .seriesTotal = 20}, 0.06},
        {"series over total", SyncStage::series, SyncStatus::running, {.seriesCompleted = 40, .seriesTotal = 20}, 0.1},
        {"taxonomy", SyncStage::taxonomy, SyncStatus::running, {}, std::nullopt},
        {"idle", SyncStage::idle, SyncStatus::running, {}, std::nullopt},
        {"sets without totals", SyncStage::sets, SyncStatus::running, {}, 0.1},
        {"sets with zero total", SyncStage::sets, SyncStatus::running, {.setsTotal = 0}, std::nullopt},
        {"series without totals", SyncStage::series, SyncStatus::running, {}, 0.02},
        {"series with zero total", SyncStage::series, SyncStatus::running, {.seriesTotal = 0}, std::nullopt},
        {"failed stage", SyncStage::failed, SyncStatus::failed, {}, std::nullopt},
        {"cards without totals", SyncStage::cards, SyncStatus::running, {}, std::nullopt},
    };
    // A missing total and a zero total differ: sets without a total falls back to 0.1 and series
    // to 0.02, while a zero total gives no fraction. Cards has no such fallback.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const SyncProgress progress{.stage = testCase.stage, .status = testCase.status, .catalog = testCase.counters};
        const auto fraction = progress.overallFraction();
        // Compares presence first, so an unexpected empty result fails here instead of being
        // skipped by the check below.
        ASSERT_EQ(fraction.has_value(), testCase.expected.has_value());
        if (fraction) {
            // The tolerance absorbs binary rounding, since values such as 0.384 have no exact
            // double form.
            EXPECT_NEAR(*fraction, *testCase.expected, 1e-12);
        }
    }
}

TEST(SyncStageTest, TextsAndTitleKeys)
{
    // Walks the stages by number, so full coverage needs consecutive enum values from 0 with
    // failed as the last. A stage added after failed would not be visited.
    for (int index = 0; index <= static_cast<int>(SyncStage::failed); ++index) {
        const auto stage = static_cast<SyncStage>(index);
        EXPECT_EQ(syncStageFromString(toString(stage)), stage);
    }
    EXPECT_EQ(titleKey(SyncStage::hydrate), "catalog_update.stage_hydrate");
    EXPECT_EQ(titleKey(SyncStage::relationships), "sync.relationships");
    // Parsing is case-sensitive, and unknown text gives an empty optional instead of a default
    // stage.
    EXPECT_EQ(syncStageFromString("Cards"), std::nullopt);
    EXPECT_EQ(syncStatusFromString("cancelled"), SyncStatus::cancelled);
    EXPECT_EQ(syncStatusFromString("done"), std::nullopt);
}

} // namespace
} // namespace tessavane
