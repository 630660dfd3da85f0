/*
 * Checks EvolutionCatalogIndex, which joins evolution families with card records and answers
 * browser queries with evaluated boards. Most tests start from one small catalog, let
 * EvolutionSetChainBuilder derive families bound to a single set, and compare boards by the name
 * of their first member. Others hand-build families that span sets or branch, to reach cases the
 * builder's output does not show. Expected counts follow from the owned quantities in the shared
 * catalog, so a change to one of its cards shifts results in several tests.
 */
#include "evolution_test_cards.h"
#include "models/evolution/evolution_catalog_index.h"
#include "models/evolution/evolution_set_chain_builder.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::evolutionCard;
using testing::nationalSpecies;

// Takes the card by value and returns the stamped copy. Set and series names derive from their
// IDs, as in "Set s1" and "Series A", which the search and option tests rely on. An omitted
// quantity means the card is not owned.
EvolutionCardRecord inSet(EvolutionCardRecord card, const std::string& set, const std::string& series,
                          std::int64_t year, std::int64_t owned = 0)
{
    card.setID = SetID(set);
    card.setName = "Set " + set;
    card.seriesID = SeriesID(series);
    card.seriesName = "Series " + series;
    card.releaseYear = year;
    card.ownedQuantity = owned;
    return card;
}

// Set s1 (series A, 2023): Charmander, Charmeleon owned, Charizard ex not; Pikachu and Raichu owned. Set s2
// (series A, 1999): Bulbasaur and Ivysaur, none owned. Set s4 (series A): a lone Basic. Set s3 (series B): Squirtle,
// Wartortle, Squirtle owned.
std::vector<EvolutionCardRecord> catalogCards()
{
    return {
        inSet(evolutionCard("c1-4", nationalSpecies(4), "Charmander", "Basic", std::nullopt, "4"), "s1", "A", 2023, 1),
        inSet(evolutionCard("c1-5", nationalSpecies(5), "Charmeleon", "Stage 1", "Charmander", "5"), "s1", "A", 2023,
              2),
        inSet(evolutionCard("c1-6", nationalSpecies(6), "Charizard ex", "Stage 2", "Charmeleon", "TG6"), "s1", "A",
              2023),
        inSet(evolutionCard("c1-25", nationalSpecies(25), "Pikachu", "Basic", std::nullopt, "25"), "s1", "A", 2023, 1),
        inSet(evolutionCard("c1-26", nationalSpecies(26), "Raichu", "Stage 1", "Pikachu", "26"), "s1", "A", 2023, 1),
        inSet(evolutionCard("c2-1", nationalSpecies(1), "Bulbasaur", "Basic", std::nullopt, "1"), "s2", "A", 1999),
        inSet(evolutionCard("c2-2", nationalSpecies(2), "Ivysaur", "Stage 1", "Bulbasaur", "2"), "s2", "A", 1999),
        inSet(evolutionCard("c4-1", nationalSpecies(133), "Eevee", "Basic", std::nullopt, "1"), "s4", "A", 2023),
        inSet(evolutionCard("c3-7", nationalSpecies(7), "Squirtle", "Basic", std::nullopt, "7"), "s3", "B", 2023, 1),
        inSet(evolutionCard("c3-8", nationalSpecies(8), "Wartortle", "Stage 1", "Squirtle", "8"), "s3", "B", 2023),
    };
}

// The local card list ends with this call, so the index must not refer back to it. The 3 is an
// arbitrary unresolved count that the index hands back unchanged.
EvolutionCatalogIndex catalogIndex()
{
    const auto cards = catalogCards();
    return EvolutionCatalogIndex(EvolutionSetChainBuilder::families(cards), cards, 3);
}

// Names a board by its family's first member, the base stage in these fixtures. A family without
// members would make front() undefined.
std::vector<std::string> rootNames(const std::vector<EvolutionFamilyEvaluation>& boards)
{
    std::vector<std::string> names;
    for (const auto& board : boards) {
        names.push_back(board.family().members.front().name);
    }
    return names;
}

std::vector<std::string> boardNames(const EvolutionCatalogIndex& index, EvolutionBrowserQuery query)
{
    return rootNames(index.boards(query));
}

EvolutionBrowserQuery withText(const std::string& text)
{
    EvolutionBrowserQuery query;
    query.text = text;
    return query;
}

TEST(EvolutionCatalogIndexTest, AnEmptyIndexHasNothingToShow)
{
    // A default index equals one built from empty inputs, and lookups on it give empty results
    // instead of failing.
    const EvolutionCatalogIndex index;
    EXPECT_TRUE(index.families().empty());
    EXPECT_TRUE(index.cards().empty());
    EXPECT_EQ(index.unresolvedEvolveFromCount(), 0);
    EXPECT_TRUE(index.boards({}).empty());
    EXPECT_TRUE(index.seriesOptions().empty());
    EXPECT_TRUE(index.familiesBySet(SetID("s1")).empty());
    EXPECT_FALSE(index.searchText("anything"));
    EXPECT_EQ(index, EvolutionCatalogIndex({}, {}, 0));
}

TEST(EvolutionCatalogIndexTest, TablesFileCardsFamiliesAndSearchTexts)
{
    auto cards = catalogCards();
    // The copy keeps the ID c1-4 under another name. Lookup by ID must return the record that came
    // first, while the list for the species keeps both, hence the size of 2. The families come
    // from the unchanged catalog.
    auto duplicate = cards.front();
    duplicate.name = "Charmander (again)";
    cards.push_back(duplicate);
    const EvolutionCatalogIndex index(EvolutionSetChainBuilder::families(catalogCards()), cards, 3);
    EXPECT_EQ(index.unresolvedEvolveFromCount(), 3);
    EXPECT_EQ(index.cardByID(CardID("c1-4"))->name, "Charmander");
    EXPECT_EQ(index.cardsByPokemon(PokemonID(nationalSpecies(4))).size(), 2u);
    EXPECT_FALSE(index.cardByID(CardID("missing")));

    // A family bound to a set is identified by the set followed by its species in stage order.
    const std::string charizardLine = "set.s1.pokemon.national.4.pokemon.national.5.pokemon.national.6";
    EXPECT_EQ(index.familiesBySet(SetID("s1")).count(charizardLine), 1u);
    EXPECT_EQ(index.familiesBySeries(SeriesID("A")).count(charizardLine), 1u);
    EXPECT_EQ(index.familiesBySet(SetID("s3")).count(charizardLine), 0u);
    const auto text = index.searchText(charizardLine);
    ASSERT_TRUE(text);
    // The text opens with the species names in stage order, then the card names, one per line and
    // in lower case. The three species lines take 11 + 11 + 10 characters and the first card name
    // 10, which makes 42. "charizard" shows that the species name has lost its "ex".
    EXPECT_EQ(text->substr(0, 42), "charmander\ncharmeleon\ncharizard\ncharmander");
    EXPECT_NE(text->find("set s1\nseries a"), std::string_view::npos);
}

TEST(EvolutionCatalogIndexTest, EverySpellingOfASearchFindsTheSameBoards)
{
    const auto index = catalogIndex();
    // Case, surrounding or doubled blanks and a closing "ex" must not change the needle. The whole
    // Charmander line is shown as the board, but just species 6 is emphasized.
    for (const auto* text : {"Charizard ex", "charizard", "CHARIZARD", "  Charizard  ex "}) {
        const auto boards = index.boards(withText(text));
        ASSERT_EQ(rootNames(boards), std::vector<std::string>{"Charmander"}) << text;
        EXPECT_EQ(boards.front().emphasizedSpeciesIDs, std::unordered_set<PokemonID>{PokemonID(nationalSpecies(6))});
    }
    // No needle: no text filter and nothing emphasized.
    for (const auto* text : {"   ", " ex"}) {
        // Four boards is the unfiltered total: the lone Eevee of set s4 has no second stage and so
        // gives none.
        const auto boards = index.boards(withText(text));
        ASSERT_EQ(boards.size(), 4u) << text;
        EXPECT_TRUE(boards.front().emphasizedSpeciesIDs.empty());
    }
    // Set and series names belong to the searched text, so a search can find a line without naming
    // a Pokémon.
    EXPECT_EQ(boardNames(index, withText("series b")), std::vector<std::string>{"Squirtle"});
}

TEST(EvolutionCatalogIndexTest, ASearchEmphasizesOnlyStagesWhoseCardsInScopeMatch)
{
    // One family across sets: a Charmander card of set s9 (series C) goes by another name.
    auto cards = catalogCards();
    cards.push_back(inSet(evolutionCard("c9-4", nationalSpecies(4), "Lizardo", "Basic"), "s9", "C", 2020));
    // This family is not bound to a set, so its cards may come from s1 and s9 alike, which lets a
    // series filter cut off one matching card.
    const auto families = EvolutionFamily::make({
        {PokemonID(nationalSpecies(4)), 4, "Charmander", 1, "evolution.4", std::nullopt},
        {PokemonID(nationalSpecies(5)), 5, "Charmeleon", 1, "evolution.4", PokemonID(nationalSpecies(4))},
        {PokemonID(nationalSpecies(6)), 6, "Charizard", 1, "evolution.4", PokemonID(nationalSpecies(5))},
    });
    const EvolutionCatalogIndex index(families, cards, 0);
    using Species = std::unordered_set<PokemonID>;
    // "lizardo" within series A still finds the board, because the family's text holds that name,
    // but emphasizes nothing: the card bearing it lies in series C. "charm" matches inside a name,
    // so Charmander and Charmeleon are both emphasized.
    const std::vector<std::tuple<std::string, std::optional<SeriesID>, Species>> cases{
        {"lizardo", std::nullopt, {PokemonID(nationalSpecies(4))}},
        {"lizardo", SeriesID("A"), {}},
        {"charm", SeriesID("A"), {PokemonID(nationalSpecies(4)), PokemonID(nationalSpecies(5))}},
    };
    for (const auto& [text, series, emphasized] : cases) {
        auto query = withText(text);
        query.seriesID = series;
        const auto boards = index.boards(query);
        ASSERT_EQ(boards.size(), 1u) << text;
        EXPECT_EQ(boards.front().emphasizedSpeciesIDs, emphasized) << text;
    }
}

TEST(EvolutionCatalogIndexTest, BoardsAreLinearFamiliesOfTwoOrThreeStagesCoveredFromOneSet)
{
    auto cards = catalogCards();
    const auto eevee = inSet(evolutionCard("g-133", "g133", "Eevee", "Basic"), "s9", "C", 2020);
    cards.push_back(eevee);
    // Two species evolving from Eevee make the family branch, so it gives no board although set s9
    // holds a card for each member.
    for (const auto& [id, name] : {std::pair{"g134", "Vaporeon"}, std::pair{"g135", "Jolteon"}}) {
        cards.push_back(inSet(evolutionCard(std::string("g-") + id, id, name, "Stage 1", "Eevee"), "s9", "C", 2020));
    }
    auto families = EvolutionSetChainBuilder::families(catalogCards());
    const auto branching = EvolutionFamily::make({
        {PokemonID("g133"), 133, "Eevee", 1, "evolution.133", std::nullopt},
        {PokemonID("g134"), 134, "Vaporeon", 1, "evolution.133", PokemonID("g133")},
        {PokemonID("g135"), 135, "Jolteon", 1, "evolution.133", PokemonID("g133")},
    });
    families.insert(families.end(), branching.begin(), branching.end());
    // The Squirtle line without its stage-1 card in the set is no board either.
    std::erase_if(cards, [](const EvolutionCardRecord& card) { return card.id == CardID("c3-8"); });
    const EvolutionCatalogIndex index(families, cards, 0);
    // Three boards remain of the catalog's four, since Squirtle now lacks its second stage and the
    // Eevee family is not linear.
    EXPECT_EQ(boardNames(index, {}), (std::vector<std::string>{"Bulbasaur", "Charmander", "Pikachu"}));
}

TEST(EvolutionCatalogIndexTest, FiltersReadTheScopedCompletion)
{
    const auto index = catalogIndex();
    // Applies one change to a default query, so each expectation below shows the effect of the
    // fields it names.
    const auto names = [&](auto change) {
        EvolutionBrowserQuery query;
        change(query);
        return boardNames(index, query);
    };
    using Names = std::vector<std::string>;
    // Missing members means started but unfinished: Charmander has 2 of 3 stages and Squirtle 1 of
    // 2. Bulbasaur, with nothing owned, falls under noneOwned instead.
    EXPECT_EQ(names([](auto& q) { q.ownership = EvolutionOwnershipFilter::missingMembers; }),
              (Names{"Charmander", "Squirtle"}));
    EXPECT_EQ(names([](auto& q) { q.findMyEvolutions = true; }), (Names{"Charmander", "Squirtle"}));
    EXPECT_EQ(names([](auto& q) { q.ownership = EvolutionOwnershipFilter::noneOwned; }), (Names{"Bulbasaur"}));
    EXPECT_EQ(names([](auto& q) { q.completion = EvolutionCompletionFilter::complete; }), (Names{"Pikachu"}));
    // The collection scope keeps lines with something owned, complete or not. Pikachu (25) coming
    // before Squirtle (7) shows that boards are not in Pokédex order.
    EXPECT_EQ(names([](auto& q) { q.scope = EvolutionBrowseScope::collection; }),
              (Names{"Charmander", "Pikachu", "Squirtle"}));
    EXPECT_EQ(names([](auto& q) { q.length = EvolutionLengthFilter::threeStage; }), (Names{"Charmander"}));
    EXPECT_EQ(names([](auto& q) { q.releaseYear = 1999; }), (Names{"Bulbasaur"}));
    EXPECT_EQ(names([](auto& q) { q.seriesID = SeriesID("B"); }), (Names{"Squirtle"}));
    // An unknown set gives no boards; it is not treated as an absent filter.
    EXPECT_EQ(names([](auto& q) { q.setID = SetID("nowhere"); }), Names{});
    // Owned stages run 2, 2, 1 and 0. Charmander's line also has 3 owned copies against Pikachu's
    // 2, so this order holds by either count.
    EXPECT_EQ(names([](auto& q) { q.sort = EvolutionSort::mostOwned; }),
              (Names{"Charmander", "Pikachu", "Squirtle", "Bulbasaur"}));
    EXPECT_EQ(names([](auto& q) {
                  q.sort = EvolutionSort::setOrder;
                  q.setID = SetID("s1");
              }),
              (Names{"Charmander", "Pikachu"}));
    const auto complete = index.boards([] {
        EvolutionBrowserQuery query;
        query.completion = EvolutionCompletionFilter::complete;
        return query;
    }());
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_TRUE(complete.front().scoped.isChainComplete);
    EXPECT_EQ(complete.front().scoped.status, EvolutionProgressStatus::complete);
}

TEST(EvolutionCatalogIndexTest, AFamilyOfOneSetCountsItsScopedStagesAndStagesSortByCollectorRank)
{
    auto cards = catalogCards();
    // The added Charmander cards carry the numbers 2, TG2 and none, to test ordering within a
    // stage. They are not owned, so they raise the required count but not the owned one.
    cards.push_back(
        inSet(evolutionCard("c1-4b", nationalSpecies(4), "Charmander", "Basic", std::nullopt, "2"), "s1", "A", 2023));
    cards.push_back(
        inSet(evolutionCard("c1-4a", nationalSpecies(4), "Charmander", "Basic", std::nullopt, "TG2"), "s1", "A", 2023));
    cards.push_back(inSet(evolutionCard("c1-4z", nationalSpecies(4), "Charmander", "Basic"), "s1", "A", 2023));
    // A Charmander of another set stays out of a family bound to set s1.
    cards.push_back(
        inSet(evolutionCard("c9-4", nationalSpecies(4), "Charmander", "Basic", std::nullopt, "1"), "s9", "A", 2023, 5));
    // The families come from the unchanged catalog, while the index below receives the longer card
    // list.
    const auto families = EvolutionSetChainBuilder::families(catalogCards());
    const EvolutionCatalogIndex index(families, cards, 0);
    const auto& charizardLine = families.front();
    // The builder puts the Bulbasaur line first, so the Charmander line under test is element 1.
    ASSERT_EQ(charizardLine.members.front().name, "Bulbasaur");
    const auto& line = families[1];
    const auto evaluation = index.evaluate(line, SeriesID("A"), std::nullopt);
    EXPECT_EQ(evaluation.familySpecies, 3);
    EXPECT_EQ(evaluation.familyOwned, 2);
    EXPECT_EQ(evaluation.scoped.kind, EvolutionCompletionKind::series(SeriesID("A")));
    EXPECT_EQ(evaluation.global.kind, EvolutionCompletionKind::global());
    // Six cards of set s1 belong to the line: four Charmander, one Charmeleon and one Charizard
    // ex. Owned cards are 2, since the two copies of c1-5 count as one card, and Charizard is the
    // one missing species. The five owned copies of c9-4 add nothing, even though its set is in
    // series A too.
    EXPECT_EQ(evaluation.scoped.requiredCards, 6);
    EXPECT_EQ(evaluation.scoped.ownedCards, 2);
    EXPECT_EQ(evaluation.scoped.missingSpecies, 1);
    EXPECT_FALSE(evaluation.scoped.isMasterComplete);
    std::vector<std::string> order;
    for (const auto* card : evaluation.stages.front().cards()) {
        order.push_back(card->id.rawValue());
    }
    // TG2 and 2 come before 4, and the card without a number goes last. A plain text comparison
    // would have put TG2 behind 4.
    EXPECT_EQ(order, (std::vector<std::string>{"c1-4a", "c1-4b", "c1-4", "c1-4z"}));
    // The representative is the first card in rank order, whether owned or not: c1-4a has no
    // copies, while c1-4 does.
    EXPECT_EQ(evaluation.stages.front().representative()->id, CardID("c1-4a"));
    EXPECT_EQ(evaluation.stages.back().representative()->id, CardID("c1-6"));
}

TEST(EvolutionCatalogIndexTest, APreferredCardStandsForItsStageUnlessItShowsSeveralSpecies)
{
    auto cards = catalogCards();
    auto families = EvolutionSetChainBuilder::families(cards);
    // This is a reference into the list, so the preference set below reaches the indexes built
    // from it afterwards.
    auto& pikachuLine = families[2];
    ASSERT_EQ(pikachuLine.members.front().name, "Pikachu");
    auto second =
        inSet(evolutionCard("c1-99", nationalSpecies(25), "Pikachu", "Basic", std::nullopt, "99"), "s1", "A", 2023);
    cards.push_back(second);
    // Number 99 ranks behind 25, so c1-99 can stand for the stage just because of this preference.
    pikachuLine.members.front().preferredCardID = CardID("c1-99");
    const EvolutionCatalogIndex preferred(families, cards, 0);
    EXPECT_EQ(preferred.evaluate(pikachuLine, std::nullopt, std::nullopt).stages.front().representative()->id,
              CardID("c1-99"));

    // The list holds a copy of the record, so the flag is set there and not on the local variable.
    // With it the preference is passed over and rank order returns c1-25.
    cards.back().isMultiSpecies = true;
    const EvolutionCatalogIndex multi(families, cards, 0);
    EXPECT_EQ(multi.evaluate(pikachuLine, std::nullopt, std::nullopt).stages.front().representative()->id,
              CardID("c1-25"));
}

TEST(EvolutionCatalogIndexTest, MetricsCountBoardsAndRoundTheSetPercent)
{
    // Builds boards by hand: the first ones are three-stage and flagged complete, the others are
    // default families. No owned counts are set.
    const auto boards = [](int complete, int total) {
        EvolutionFamily threeStages;
        threeStages.longestChainLength = 3;
        std::vector<EvolutionFamilyEvaluation> list;
        for (int index = 0; index < total; ++index) {
            list.emplace_back(index < complete ? threeStages : EvolutionFamily{});
            list.back().scoped.isChainComplete = index < complete;
        }
        return list;
    };
    const auto twoOfThree = EvolutionCatalogIndex::metrics(boards(2, 3), true);
    // 2 of 3 is 66.7 percent, rounded to 67.
    EXPECT_EQ(twoOfThree.setCompletionPercent, 67);
    EXPECT_EQ(twoOfThree.complete, 2);
    EXPECT_EQ(twoOfThree.completeThreeStage, 2);
    // The complete flag and the owned counts are read separately, so the boards flagged complete
    // also count as not started here.
    EXPECT_EQ(twoOfThree.notStarted, 3);
    // 1 of 8 is 12.5 percent, and the half rounds up to 13.
    EXPECT_EQ(EvolutionCatalogIndex::metrics(boards(1, 8), true).setCompletionPercent, 13);
    // The percent is absent when the second argument is false, and also for an empty list, where
    // there is no total to divide by.
    EXPECT_FALSE(EvolutionCatalogIndex::metrics(boards(2, 3), false).setCompletionPercent);
    EXPECT_FALSE(EvolutionCatalogIndex::metrics({}, true).setCompletionPercent);
}

TEST(EvolutionCatalogIndexTest, FilterChoicesComeFromEveryCardAndFamily)
{
    const auto index = catalogIndex();
    // Years are distinct and run from newest to oldest.
    EXPECT_EQ(index.releaseYears(), (std::vector<std::int64_t>{2023, 1999}));
    EXPECT_EQ(index.generations(), std::vector<std::int64_t>{1});
    const auto series = index.seriesOptions();
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].name, "Series A");
    // Options include set s4, whose lone Eevee gives no board, so series A has three sets here but
    // two summaries in the next test.
    const auto sets = index.setOptions(SeriesID("A"));
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0], (EvolutionSetOption{SetID("s1"), "Set s1", SeriesID("A")}));
    EXPECT_EQ(index.setOptions(std::nullopt).size(), 4u);
}

TEST(EvolutionCatalogIndexTest, SetSummariesListTheSetsOfASeriesThatHaveBoards)
{
    // The index is a temporary that is gone before the checks, so they can read just what the
    // summaries hold.
    const auto summaries = catalogIndex().setSummaries(SeriesID("A"));
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].id, SetID("s1"));
    // Set s1 has the Charmander and Pikachu lines, and only Pikachu's is complete. Set s4 is left
    // out because it has no board.
    EXPECT_EQ(summaries[0].familyCount, 2);
    EXPECT_EQ(summaries[0].completeCount, 1);
    EXPECT_EQ(summaries[0].incompleteCount, 1);
    EXPECT_EQ(summaries[0].seriesName, "Series A");
    EXPECT_EQ(summaries[1].id, SetID("s2"));
    EXPECT_EQ(summaries[1].completeCount, 0);
}

} // namespace
} // namespace tessavane
