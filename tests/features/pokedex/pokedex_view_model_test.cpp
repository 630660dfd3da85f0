#include "features/pokedex/pokedex_fixture.h"
#include "features/pokedex/pokedex_view_model.h"

#include <QCoroTask>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class PokedexViewModelTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    testing::PokedexFixture fixture;
};

TEST_F(PokedexViewModelTest, ALoadReadsTheCoverageAndTheStoredPageSize)
{
    for (const auto& [stored, expected] : {std::pair{30, 25}, std::pair{50, 50}}) {
        fixture.storeItemsPerPage(stored);
        PokedexViewModel model(fixture.dependencies());
        QCoro::waitFor(model.load());
        EXPECT_FALSE(model.isLoading());
        EXPECT_EQ(model.page().pageSize, expected) << stored;
        EXPECT_EQ(model.rows().size(), 9u);
        EXPECT_EQ(model.page().totalCount, 9);
        EXPECT_EQ(model.visibleRows().size(), 9u);
        EXPECT_EQ(model.representation(), (PokemonRepresentation{2, 9}));
    }
}

TEST_F(PokedexViewModelTest, AFailedCoverageReadLeavesNoRows)
{
    fixture.database().execute("DROP TABLE card_pokemon;");
    PokedexViewModel model(fixture.dependencies());
    QCoro::waitFor(model.load());
    EXPECT_TRUE(model.rows().empty());
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(model.page().totalCount, 0);
}

TEST_F(PokedexViewModelTest, SearchFilterAndSortDeriveTheVisibleRowsAndSyncPageMovesTheWindow)
{
    fixture.addNumberedSpecies(60);
    PokedexViewModel model(fixture.dependencies());
    QCoro::waitFor(model.load());
    ASSERT_EQ(model.filteredCount(), 69);
    PageWindow third = model.page();
    third.pageIndex = 2;
    model.setPage(third);
    EXPECT_EQ(model.visibleRows().size(), 19u);

    model.setSearchText("extra 1");
    EXPECT_TRUE(model.hasQuery());
    // Extra 1 and Extra 10 to 19.
    EXPECT_EQ(model.filteredCount(), 11);
    // The window keeps its stale total until the page syncs.
    EXPECT_EQ(model.page().totalCount, 69);
    model.syncPage(false);
    EXPECT_EQ(model.page().pageIndex, 0);
    EXPECT_EQ(model.page().totalCount, 11);
    EXPECT_EQ(model.visibleRows().front().name, "Extra 1");

    model.setSearchText(" ");
    EXPECT_FALSE(model.hasQuery());
    model.setFilter(PokedexFilter::represented);
    model.syncPage(true);
    EXPECT_EQ(model.filteredCount(), 2);
    model.setSort(PokedexSort::name);
    ASSERT_EQ(model.visibleRows().size(), 2u);
    EXPECT_EQ(model.visibleRows().front().name, "Charizard");
    EXPECT_EQ(model.visibleRows().back().name, "Pikachu");
}

TEST_F(PokedexViewModelTest, AReloadOfAFilledListDoesNotShowAsLoading)
{
    PokedexViewModel model(fixture.dependencies());
    QCoro::waitFor(model.load());
    std::vector<bool> loadingStates;
    QObject::connect(&model, &PokedexViewModel::loadingChanged, [&] { loadingStates.push_back(model.isLoading()); });
    QCoro::waitFor(model.load());
    EXPECT_TRUE(loadingStates.empty());
    EXPECT_EQ(model.rows().size(), 9u);
}

} // namespace
} // namespace tessavane
