/*
 * Tests the figures behind the resource usage popover: how memory and workspace sizes are sampled,
 * formatted, time-stamped and announced. Memory is read synchronously by refreshMemory(), whereas
 * refreshDisk() returns a task that stays pending until the test supplies a size through
 * finishMeasurement(). The fake sources also provide the clock, so a stamp can be compared exactly
 * with sources.now. A missing value means "Unavailable" and is kept apart from a measured zero.
 */
#include "features/memory/desktop_resource_usage_model.h"
#include "features/memory/resource_usage_fakes.h"
#include "foundation/logging/app_logger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::FakeResourceUsageSources;

// The model takes its dependencies from the sources, which are therefore declared first and
// outlive it.
class DesktopResourceUsageModelTest : public ::testing::Test {
protected:
    FakeResourceUsageSources sources;
    DesktopResourceUsageModel model{"/workspace/Tessavane", sources.dependencies()};
};

TEST_F(DesktopResourceUsageModelTest, NewModelShowsBothFiguresUnavailable)
{
    EXPECT_EQ(model.memoryDisplay(), "Unavailable");
    EXPECT_EQ(model.diskDisplay(), "Unavailable");
    EXPECT_EQ(model.diskAccessibilityValue(), "Unavailable");
    EXPECT_FALSE(model.lastUpdated().has_value());
    EXPECT_FALSE(model.isCalculatingDisk());
}

TEST_F(DesktopResourceUsageModelTest, MemoryRefreshNotifiesOnlyChangesAndStampsEverySample)
{
    QSignalSpy memoryChanges(&model, &DesktopResourceUsageModel::memoryBytesChanged);
    QSignalSpy stamps(&model, &DesktopResourceUsageModel::lastUpdatedChanged);
    std::vector<std::string> errors;
    const int observer = AppLogger::addObserver([&](const AppLogRecord& record) {
        // Keeps just the errors of the app category, so other log traffic cannot upset the counts.
        if (record.level == AppLogLevel::error && record.category == AppLogCategory::app) {
            errors.push_back(record.message);
        }
    });

    // The repeated 1,500,000 announces no change, losing the value is a change and logs one error,
    // and zero after that is a change again, shown as "Zero KB".
    const struct {
        std::optional<std::int64_t> footprint;
        const char* display;
        int memoryChangesSoFar;
        std::size_t errorsSoFar;
    } steps[] = {
        {1'500'000, "1.4 MB", 1, 0},
        {1'500'000, "1.4 MB", 1, 0},
        {std::nullopt, "Unavailable", 2, 1},
        {0, "Zero KB", 3, 1},
    };
    int step = 0;
    for (const auto& expected : steps) {
        sources.setFootprint(expected.footprint);
        // Moves the time before each sample, so even an unchanged or failed reading yields a new
        // stamp and one more signal.
        sources.now = sources.now.addSecs(3);
        model.refreshMemory();
        EXPECT_EQ(model.memoryBytes(), expected.footprint) << step;
        EXPECT_EQ(model.memoryDisplay(), expected.display) << step;
        EXPECT_EQ(memoryChanges.count(), expected.memoryChangesSoFar) << step;
        EXPECT_EQ(errors.size(), expected.errorsSoFar) << step;
        EXPECT_EQ(model.lastUpdated(), sources.now) << step;
        EXPECT_EQ(stamps.count(), step + 1);
        ++step;
    }
    // The observer refers to local variables and has to be removed before they go. The loop uses
    // EXPECT, since an ASSERT would return early and skip this line.
    AppLogger::removeObserver(observer);
    EXPECT_EQ(errors, std::vector<std::string>{"Unable to read process physical footprint"});
}

TEST_F(DesktopResourceUsageModelTest, DiskRefreshShowsCalculatingThenTheFigureInFileUnits)
{
    const struct {
        std::optional<std::int64_t> measured;
        // Decimal units, so 1,500,000 bytes give 1.5 MB here but 1.4 MB as a memory figure.
        const char* display;
    } measurements[] = {
        {1'500'000, "1.5 MB"},
        {0, "Zero KB"},
        {std::nullopt, "Unavailable"},
    };
    std::size_t index = 0;
    for (const auto& expected : measurements) {
        sources.now = sources.now.addSecs(60);
        // The measurement begins with the call, not with the wait, so the calculating state can be
        // checked before the task is finished.
        auto refresh = model.refreshDisk();
        EXPECT_TRUE(model.isCalculatingDisk());
        EXPECT_EQ(model.diskDisplay(), "Calculating…");
        EXPECT_EQ(model.diskAccessibilityValue(), "Calculating…");
        // Taken after the start and after the clock has moved. If starting set the stamp, it would
        // already equal sources.now and the comparison below would fail; the stamp belongs to the
        // end of the measurement.
        const auto before = model.lastUpdated();

        sources.finishMeasurement(index, expected.measured);
        QCoro::waitFor(refresh);
        EXPECT_FALSE(model.isCalculatingDisk());
        EXPECT_EQ(model.diskBytes(), expected.measured) << index;
        EXPECT_EQ(model.diskDisplay(), expected.display) << index;
        EXPECT_EQ(model.diskAccessibilityValue(), expected.display) << index;
        EXPECT_NE(model.lastUpdated(), before);
        EXPECT_EQ(model.lastUpdated(), sources.now);
        ++index;
    }
    // One measurement per refresh, each of the root given to the model.
    EXPECT_EQ(sources.measuredRoots,
              std::vector<std::filesystem::path>(3, std::filesystem::path("/workspace/Tessavane")));
}

TEST_F(DesktopResourceUsageModelTest, OnlyTheLastStartedMeasurementIsApplied)
{
    // Tries both orders of completion, with a new model each time so that the indexes start from
    // zero again.
    for (const bool firstFinishesFirst : {true, false}) {
        FakeResourceUsageSources fresh;
        DesktopResourceUsageModel overlapping("/workspace", fresh.dependencies());
        QSignalSpy generations(&overlapping, &DesktopResourceUsageModel::diskGenerationChanged);
        auto first = overlapping.refreshDisk();
        auto second = overlapping.refreshDisk();
        // Each start opens a new generation, even while an earlier measurement is running.
        EXPECT_EQ(generations.count(), 2);

        // The superseded task still runs to its end and can be awaited, but its 111,000 bytes must
        // change neither the figure nor the stamp.
        const auto finishFirst = [&] {
            fresh.finishMeasurement(0, 111'000);
            QCoro::waitFor(first);
        };
        if (firstFinishesFirst) {
            finishFirst();
            EXPECT_TRUE(overlapping.isCalculatingDisk()) << "the second still runs";
            EXPECT_FALSE(overlapping.lastUpdated().has_value());
        }
        fresh.finishMeasurement(1, 222'000);
        QCoro::waitFor(second);
        EXPECT_FALSE(overlapping.isCalculatingDisk());
        EXPECT_EQ(overlapping.diskBytes(), 222'000);
        if (!firstFinishesFirst) {
            // Here the old result arrives after the new one and must not overwrite the 222,000.
            finishFirst();
        }
        EXPECT_EQ(overlapping.diskBytes(), 222'000) << firstFinishesFirst;
        EXPECT_FALSE(overlapping.isCalculatingDisk());
    }
}

} // namespace
} // namespace tessavane
