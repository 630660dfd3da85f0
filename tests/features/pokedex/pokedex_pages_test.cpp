#include "data/repositories/sqlite_settings_repository.h"
#include "features/card_details/catalog_destinations.h"
#include "features/pokedex/pokedex_fixture.h"
#include "features/pokedex/pokedex_grid_view.h"
#include "features/pokedex/pokedex_species_cards.h"
#include "features/pokedex/pokemon_detail_view.h"
#include "features/pokedex/pokemon_detail_view_model.h"
#include "features/pokedex/pokemon_list_view.h"
#include "support/started_work.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/components/tz_progress_bar.h"
#include "ui/components/tz_search_field.h"
#include "ui/components/tz_section_header.h"
#include "ui/components/tz_stat_card.h"
#include "ui/localization/localized_text.h"

#include <QLineEdit>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

bool pokedexEventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

class PokedexPagesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    CatalogNavigationContext recordingNavigation()
    {
        CatalogNavigationContext context;
        context.owned = true;
        context.client.openMore = [this](const MoreOwnedDestination& destination) { opened.push_back(destination); };
        context.client.openCard = [this](const CardID& card) { openedCards.push_back(card); };
        return context;
    }

    template <typename Page> void shown(Page& page)
    {
        page.resize(1000, 900);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    // Charizard gets four linked cards, one owned in three copies.
    void charizardWithFourCards()
    {
        fixture.database().execute(
            "INSERT INTO card_pokemon (card_id, pokemon_id) VALUES ('card.tcgdex.base1-14', 'pokemon.national.006'), "
            "('card.tcgdex.sv03-030', 'pokemon.national.006');"
            "UPDATE collection_items SET quantity = 2 WHERE id = 'item-charizard-2';");
    }

    testing::PokedexFixture fixture;
    std::vector<MoreOwnedDestination> opened;
    std::vector<CardID> openedCards;
};

TEST_F(PokedexPagesTest, ThePokedexShowsItsCoverageSearchesAndOpensASpecies)
{
    PokemonListView page(fixture.dependencies(), recordingNavigation());
    shown(page);
    ASSERT_TRUE(pokedexEventually([&] { return page.model() && !page.model()->rows().empty(); }));
    EXPECT_TRUE(page.showsContent());
    EXPECT_FALSE(page.showsLoading());
    EXPECT_EQ(page.summaryCard()->headline(), QStringLiteral("2 of 9 represented"));
    EXPECT_EQ(page.summaryCard()->percentText(), QStringLiteral("22%"));
    EXPECT_EQ(page.grid()->model()->rowCount(), 9);

    page.searchField()->setText(QStringLiteral("#25"));
    EXPECT_EQ(page.grid()->model()->rowCount(), 2); // Pikachu (25) and Ho-Oh (250)
    page.openSpecies(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), MoreOwnedDestination::pokemon(PokemonID("pokemon.national.025")));

    page.searchField()->setText(QStringLiteral("  Zapdos "));
    ASSERT_NE(page.emptyState(), nullptr);
    EXPECT_EQ(page.emptyState()->title(), localizedText("pokemon.no_search_results"));
    EXPECT_EQ(page.emptyState()->detailText(), QStringLiteral("No results for \u201C  Zapdos \u201D."));

    page.searchField()->setText(QString());
    page.chooseFilter(PokedexFilter::represented);
    EXPECT_EQ(page.grid()->model()->rowCount(), 2);
    page.chooseSort(PokedexSort::name);
    EXPECT_EQ(page.grid()->model()->data(page.grid()->model()->index(0, 0), Qt::DisplayRole).toString(),
              QStringLiteral("Charizard"));
}

TEST_F(PokedexPagesTest, ChoosingPageSizeFiftyStoresItAndKeepsTheFirstSpeciesShown)
{
    fixture.addNumberedSpecies(60);
    PokemonListView page(fixture.dependencies(), recordingNavigation());
    shown(page);
    ASSERT_TRUE(pokedexEventually([&] { return page.model() && page.model()->filteredCount() == 69; }));
    page.paginationBar()->model().goLast();
    const auto firstShown = page.model()->visibleRows().front().id;
    page.paginationBar()->model().choosePageSize(50);
    EXPECT_EQ(page.model()->page().pageSize, 50);
    EXPECT_EQ(page.model()->page().totalCount, 69);
    EXPECT_EQ(page.model()->page().pageIndex, 1);
    const auto& rows = page.model()->visibleRows();
    EXPECT_NE(std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.id == firstShown; }),
              rows.end());
    ASSERT_TRUE(pokedexEventually([&] { return fixture.facade->settings()->load().itemsPerPage == 50; }));
}

TEST_F(PokedexPagesTest, SpeciesCardsAndFiguresKeepTheirSizeAtEveryWidth)
{
    PokemonListView page(fixture.dependencies(), recordingNavigation());
    shown(page);
    ASSERT_TRUE(pokedexEventually([&] { return page.model() && !page.model()->rows().empty(); }));
    for (const int width : {700, 913, 1000, 1240, 1600}) {
        SCOPED_TRACE(width);
        page.resize(width, 900);
        QCoreApplication::processEvents();
        PokedexGridView* grid = page.grid();
        const int rows = grid->model()->rowCount();
        ASSERT_EQ(rows, 9);
        for (int row = 0; row < rows; ++row) {
            // The cell less the gap after it is the card.
            const QRect cell = grid->visualRect(grid->model()->index(row, 0));
            EXPECT_GE(cell.width() - 12, 280) << row;
            EXPECT_LE(cell.width() - 12, 360) << row;
            EXPECT_TRUE(grid->rect().contains(cell.adjusted(0, 0, -12, -12))) << row;
        }
        const auto stats = page.summaryCard()->findChildren<TzStatCard*>();
        ASSERT_EQ(stats.size(), 4);
        for (const auto* stat : stats) {
            EXPECT_TRUE(stat->isVisible());
            EXPECT_TRUE(page.summaryCard()->rect().contains(stat->geometry().translated(stat->parentWidget()->pos())));
        }
    }
}

TEST_F(PokedexPagesTest, TheSummaryCardWordsItsFigures)
{
    PokedexSummaryCard card;
    card.setRepresentation({1, 3}, true);
    EXPECT_EQ(card.headline(), QStringLiteral("1 of 3 represented"));
    EXPECT_EQ(card.percentText(), QStringLiteral("33%"));
    EXPECT_NEAR(card.bar()->progress(), 1.0 / 3, 1e-9);
    EXPECT_FALSE(card.bar()->isComplete());
    EXPECT_EQ(card.caption(), QStringLiteral("2 Pokémon still missing from your collection"));
    EXPECT_EQ(card.statValues(), (std::vector<QString>{"1", "3", "2", "33%"}));

    card.setRepresentation({3, 3}, true);
    EXPECT_TRUE(card.bar()->isComplete());
    EXPECT_EQ(card.caption(), localizedText("pokemon.complete_detail"));
    card.setRepresentation({0, 0}, false);
    EXPECT_EQ(card.caption(), localizedText("pokemon.no_data"));
    EXPECT_EQ(card.percentText(), QStringLiteral("0%"));
    EXPECT_FALSE(card.bar()->isComplete());
}

TEST_F(PokedexPagesTest, TheSpeciesPageShowsItsSummaryAndOpensItsCards)
{
    charizardWithFourCards();
    PokemonDetailView page(PokemonID("pokemon.national.006"), std::nullopt, fixture.dependencies(),
                           recordingNavigation());
    shown(page);
    ASSERT_TRUE(pokedexEventually([&] { return page.summaryCard() != nullptr; }));
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Charizard"));
    const std::vector<std::pair<QString, QString>> stats{{"4", localizedText("pokemon.known_cards")},
                                                         {"1", localizedText("intelligence.unique_owned")},
                                                         {"3", localizedText("intelligence.physical_copies")},
                                                         {"25.0%", localizedText("intelligence.catalog_completion")}};
    EXPECT_EQ(page.summaryCard()->stats(), stats);
    ASSERT_TRUE(pokedexEventually([&] { return page.cardRows()->rowCount() == 4; }));
    EXPECT_EQ(page.sectionHeader()->accessoryText(), QStringLiteral("4 Cards"));
    EXPECT_EQ(page.emptyState(), nullptr);

    page.openCard(0);
    ASSERT_EQ(openedCards.size(), 1u);
    EXPECT_EQ(openedCards.front(), page.cardRows()->card(0).id);
}

TEST_F(PokedexPagesTest, AnUnknownSpeciesShowsItsEmptyState)
{
    PokemonDetailView page(PokemonID("pokemon.nowhere"), std::nullopt, fixture.dependencies(), recordingNavigation());
    shown(page);
    ASSERT_TRUE(pokedexEventually([&] { return page.model().page().pageSize == 25 && page.isVisible(); }));
    testing::settleStartedWork();
    EXPECT_EQ(page.windowTitle(), localizedText("pokemon.title"));
    EXPECT_EQ(page.summaryCard(), nullptr);
    ASSERT_NE(page.emptyState(), nullptr);
    EXPECT_EQ(page.emptyState()->title(), localizedText("pokemon.no_associated_cards"));
}

TEST(PokemonDetailPresentationTest, SubtitlesBadgesAndStats)
{
    CatalogCardSummary card;
    card.seriesName = "Base";
    card.setName = "Jungle";
    card.collectorNumber = " 12 ";
    EXPECT_EQ(PokemonDetailPresentation::subtitle(card), "Base \u00B7 Jungle \u00B7 12");
    card.collectorNumber = "  ";
    EXPECT_EQ(PokemonDetailPresentation::subtitle(card), "Base \u00B7 Jungle");
    card.collectorNumber.reset();
    card.seriesName.clear();
    EXPECT_EQ(PokemonDetailPresentation::subtitle(card), "Jungle");

    EXPECT_EQ(PokemonDetailPresentation::ownedBadge(1), "\u2713");
    EXPECT_EQ(PokemonDetailPresentation::ownedBadge(3), "\u00D73");
    EXPECT_EQ(PokemonDetailPresentation::ownedBadge(0), std::nullopt);

    auto none = testing::pokedexRow("p", "Ditto", 132);
    none.knownCards = 0;
    none.catalogCompletion.reset();
    EXPECT_EQ(PokemonDetailPresentation::stats(none).size(), 3u);
}

TEST_F(PokedexPagesTest, SixtyCardsOnPageThreeSwitchedToFiftyShowPageTwoWithTheFirstCardOfTheOldPage)
{
    for (int index = 0; index < 58; ++index) {
        fixture.database().run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, "
                               "collector_number, supertype, created_at, updated_at) VALUES (?, 'tcgdex', ?, "
                               "'set.tcgdex.base1', 'Charizard', ?, 'Pokemon', '2024-01-01', '2024-01-01');",
                               [index](SQLiteStatement& statement) {
                                   const std::string id = "card.extra." + std::to_string(index);
                                   statement.bind(id, 1);
                                   statement.bind(id, 2);
                                   statement.bind(std::to_string(200 + index), 3);
                               });
        fixture.database().run(
            "INSERT INTO card_pokemon (card_id, pokemon_id) VALUES (?, 'pokemon.national.006');",
            [index](SQLiteStatement& statement) { statement.bind("card.extra." + std::to_string(index), 1); });
    }
    PokemonDetailView page(PokemonID("pokemon.national.006"), std::nullopt, fixture.dependencies(),
                           recordingNavigation());
    shown(page);
    ASSERT_TRUE(pokedexEventually([&] { return page.model().page().totalCount == 60; }));
    // The Base Set and Obsidian Flames Charizards and the 58 added.
    page.paginationBar()->model().goLast();
    EXPECT_EQ(page.model().page().pageIndex, 2);
    const CardID firstOfThird = page.cardRows()->card(0).id;
    page.paginationBar()->model().choosePageSize(50);
    EXPECT_EQ(page.model().page().pageIndex, 1);
    bool holds = false;
    for (int row = 0; row < page.cardRows()->rowCount(); ++row) {
        holds = holds || page.cardRows()->card(row).id == firstOfThird;
    }
    EXPECT_TRUE(holds);
}

} // namespace
} // namespace tessavane
