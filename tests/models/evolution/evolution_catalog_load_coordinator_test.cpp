/*
 * Checks that overlapping EvolutionCatalogLoadCoordinator loads share one build, that its result
 * or failure reaches both callers, and that a later load builds anew. Two promises fix the order
 * across threads: the owner's loader signals that it has started, the joiner then calls load, and
 * the join observer lets the owner finish. A counter records how many loaders ran. The rebuild
 * flag is tested separately on one thread.
 */
#include "evolution_test_cards.h"
#include "foundation/errors/app_error.h"
#include "models/evolution/evolution_catalog_load_coordinator.h"
#include "support/caught_failure.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

EvolutionCatalogIndex indexOfOneCard()
{
    return EvolutionCatalogIndex({}, {testing::evolutionCard("card.1", "pokemon.national.25", "Pikachu")}, 7);
}

// The owner's loader holds the build open until a second caller has joined it.
class EvolutionCatalogLoadCoordinatorTest : public ::testing::Test {
protected:
    EvolutionCatalogLoadCoordinatorTest()
    {
        // A promise can be set once, so a second join in the same test would throw from this
        // observer.
        coordinator.setJoinObserver([this] { joined.set_value(); });
    }

    // Call this before startJoiner, which blocks until the loader has started. The loader in turn
    // waits for a join, so a test that never joins would hang.
    std::future<EvolutionCatalogIndex> startOwner(std::function<EvolutionCatalogIndex()> finishBuild)
    {
        return std::async(std::launch::async, [this, finishBuild] {
            return coordinator.load([this, finishBuild] {
                ++runs;
                started.set_value();
                joined.get_future().wait();
                return finishBuild();
            });
        });
    }

    std::future<EvolutionCatalogIndex> startJoiner()
    {
        started.get_future().wait();
        return std::async(std::launch::async, [this] {
            return coordinator.load([this] {
                ++runs;
                // This loader should not run. If it did, the run count would reach 2 and the
                // joiner would receive an empty index.
                return EvolutionCatalogIndex();
            });
        });
    }

    EvolutionCatalogLoadCoordinator coordinator;
    std::atomic<int> runs{0};
    std::promise<void> started;
    std::promise<void> joined;
};

TEST_F(EvolutionCatalogLoadCoordinatorTest, OverlappingLoadsShareOneBuildAndTheNextLoadBuildsAgain)
{
    auto owner = startOwner(indexOfOneCard);
    auto joiner = startJoiner();
    const auto first = owner.get();
    const auto second = joiner.get();
    EXPECT_EQ(runs, 1);
    // Equal addresses show that both results share one card list and not merely equal contents.
    EXPECT_EQ(&first.cards(), &second.cards());
    EXPECT_EQ(second.unresolvedEvolveFromCount(), 7);

    const auto next = coordinator.load([this] {
        ++runs;
        return EvolutionCatalogIndex();
    });
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(next.cards().empty());
}

TEST_F(EvolutionCatalogLoadCoordinatorTest, AFailureReachesEveryWaiterAndTheNextLoadBuildsAgain)
{
    // The failure is thrown after the joiner has joined, so both callers are waiting on the same
    // build.
    auto owner = startOwner([]() -> EvolutionCatalogIndex { throw std::runtime_error("database is locked"); });
    auto joiner = startJoiner();
    EXPECT_THROW(owner.get(), std::runtime_error);
    EXPECT_THROW(joiner.get(), std::runtime_error);
    EXPECT_EQ(runs, 1);

    EXPECT_EQ(coordinator.load(indexOfOneCard).cards().size(), 1u);
}

TEST_F(EvolutionCatalogLoadCoordinatorTest, AJoinedCallerThrowsAnErrorOfItsOwnAsTheStartingCallerKeptIt)
{
    auto owner = startOwner([]() -> EvolutionCatalogIndex { throw AppError::database("database is locked"); });
    auto joiner = startJoiner();
    // Each caller keeps the error it caught: callers handed one shared error object would hold equal pointers.
    const auto caught = [](std::future<EvolutionCatalogIndex>& load) {
        return testing::caughtFailure([&] { load.get(); });
    };
    const auto ownerError = caught(owner);
    const auto joinerError = caught(joiner);
    EXPECT_NE(ownerError, joinerError);
    for (const auto& failure : {ownerError, joinerError}) {
        try {
            // Rethrowing a null exception pointer is undefined, so the test stops here if no
            // failure was caught.
            ASSERT_TRUE(failure) << "the failure did not reach a caller";
            std::rethrow_exception(failure);
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::database("database is locked"));
        }
    }
}

TEST(EvolutionCatalogRebuildFlagTest, OneRebuildAtATime)
{
    EvolutionCatalogLoadCoordinator coordinator;
    EXPECT_TRUE(coordinator.beginRebuild());
    // A refused attempt leaves the flag set; endRebuild clears it for the next caller.
    EXPECT_FALSE(coordinator.beginRebuild());
    coordinator.endRebuild();
    EXPECT_FALSE(coordinator.isRebuildActive());
    EXPECT_TRUE(coordinator.beginRebuild());
}

} // namespace
} // namespace tessavane
