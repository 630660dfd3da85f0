#include "evolution_test_cards.h"
#include "models/evolution/evolution_catalog_load_coordinator.h"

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
        coordinator.setJoinObserver([this] { joined.set_value(); });
    }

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
    auto owner = startOwner([]() -> EvolutionCatalogIndex { throw std::runtime_error("database is locked"); });
    auto joiner = startJoiner();
    EXPECT_THROW(owner.get(), std::runtime_error);
    EXPECT_THROW(joiner.get(), std::runtime_error);
    EXPECT_EQ(runs, 1);

    EXPECT_EQ(coordinator.load(indexOfOneCard).cards().size(), 1u);
}

TEST(EvolutionCatalogRebuildFlagTest, OneRebuildAtATime)
{
    EvolutionCatalogLoadCoordinator coordinator;
    EXPECT_TRUE(coordinator.beginRebuild());
    EXPECT_FALSE(coordinator.beginRebuild());
    coordinator.endRebuild();
    EXPECT_FALSE(coordinator.isRebuildActive());
    EXPECT_TRUE(coordinator.beginRebuild());
}

} // namespace
} // namespace tessavane
