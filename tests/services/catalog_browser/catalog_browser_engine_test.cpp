/*
 * Builds small catalogs in memory, runs the browser engine over them and compares the identifiers
 * that come back, order included. Each parameterised case gets a fresh Catalog, has both sorts set
 * to ascending title by byTitle and calls snapshot once, so the cases differ only in query,
 * filters and scope. The remaining tests call availableYears, sorted and contains directly.
 * Results pass through ids, so a failed comparison prints the records that were shown.
 */
#include "services/catalog_browser/catalog_browser_engine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Mid-year, so the year is the same in every time zone.
std::optional<Timestamp> midYear(int year)
{
    return ISO8601::date(std::to_string(year) + "-06-15T12:00:00Z");
}

ExpansionSet makeSet(std::string id, std::string seriesID, std::string seriesName, std::string name,
                     std::optional<int> year)
{
    ExpansionSet set;
    set.id = SetID(std::move(id));
    set.seriesID = SeriesID(std::move(seriesID));
    set.seriesName = std::move(seriesName);
    set.name = std::move(name);
    // Copies the field and not the parameter, which has been moved from by this point.
    set.providerName = set.name;
    if (year) {
        set.releaseDate = midYear(*year);
    }
    return set;
}

Series makeSeries(std::string id, std::string name, std::optional<int> startYear = std::nullopt)
{
    Series series;
    series.id = SeriesID(std::move(id));
    series.name = std::move(name);
    if (startYear) {
        series.startDate = midYear(*startYear);
    }
    return series;
}

// Nothing ties setID and setName to a set that exists, which is how a card can point to a set
// absent from the catalog.
CatalogCardSummary makeCard(std::string id, std::string name, std::string setID, std::string setName,
                            std::string seriesName)
{
    CatalogCardSummary card;
    card.id = CardID(std::move(id));
    card.name = std::move(name);
    card.setID = SetID(std::move(setID));
    card.setName = std::move(setName);
    card.seriesName = std::move(seriesName);
    return card;
}

// Keeps the order of the records, so comparing the result checks sorting as well as membership.
// Works for a record type whose id offers rawValue().
template <typename Record> std::vector<std::string> ids(const std::vector<Record>& records)
{
    std::vector<std::string> result;
    for (const auto& record : records) {
        result.push_back(record.id.rawValue());
    }
    return result;
}

// Two series with three sets; "Legends" has a start date in 2016 and no set from that year.
struct Catalog {
    // Listed out of title order on purpose for the checks: the cases expect leg, sv, swsh, so
    // series returned in this order would fail.
    std::vector<Series> series{makeSeries("sv", "Scarlet & Violet"), makeSeries("swsh", "Sword & Shield"),
                               makeSeries("leg", "Legends", 2016)};
    // By title these come out as Champion’s Path, Evolving Skies, Paldéa Evolved, Undated Box,
    // which is swsh1, swsh2, sv1, leg1. The three dated sets each have a year of their own, so a
    // year picks out one set.
    std::vector<ExpansionSet> sets{makeSet("sv1", "sv", "Scarlet & Violet", "Paldéa Evolved", 2023),
                                   makeSet("swsh1", "swsh", "Sword & Shield", "Champion’s Path", 2020),
                                   makeSet("swsh2", "swsh", "Sword & Shield", "Evolving Skies", 2021),
                                   makeSet("leg1", "leg", "Legends", "Undated Box", std::nullopt)};
    std::vector<CatalogCardSummary> cards{makeCard("c1", "Pikachu", "sv1", "Paldéa Evolved", "Scarlet & Violet"),
                                          makeCard("c2", "Umbreon", "swsh2", "Evolving Skies", "Sword & Shield"),
                                          // Its set is not loaded.
                                          makeCard("c3", "Eevee", "sv-missing", "Promo", "Scarlet & Violet")};
};

// One snapshot call and the identifiers it should give, in display order. The name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct SnapshotCase {
    std::string name;
    CatalogBrowserRequest request;
    std::vector<std::string> series;
    std::vector<std::string> sets;
    std::vector<std::string> cards;
};

// Overwrites the four sort fields of its own copy, so a sort order written into a case would have
// no effect.
CatalogBrowserRequest byTitle(CatalogBrowserRequest request)
{
    request.seriesSort = CatalogSeriesSort::title;
    request.seriesAscending = true;
    request.setSort = CatalogSetSort::title;
    request.setAscending = true;
    return request;
}

class CatalogBrowserEngineSnapshotTest : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(CatalogBrowserEngineSnapshotTest, ShowsTheExpectedRecords)
{
    const Catalog catalog;
    const auto& testCase = GetParam();
    const auto result =
        CatalogBrowserEngine::snapshot(catalog.series, catalog.sets, catalog.cards, byTitle(testCase.request));
    EXPECT_EQ(ids(result.series), testCase.series);
    EXPECT_EQ(ids(result.sets), testCase.sets);
    EXPECT_EQ(ids(result.cards), testCase.cards);
}

// Some cases need a second look. "2021" finds swsh2 by its date, and its card c2 stays out.
// "paldea" finds c1, a Pikachu, because the card's set name holds the word. A query of blanks
// gives no cards, while "!!!" lets all three through. With the scope sv and the text "e", c2 drops
// out although "Umbreon" has an e, since it belongs to another series; c3 stays through its series
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogBrowserEngineSnapshotTest,
    ::testing::Values(
        SnapshotCase{"WhitespaceOnlyQueryGivesNoCards",
                     {.text = " \n\t "},
                     {"leg", "sv", "swsh"},
                     {"swsh1", "swsh2", "sv1", "leg1"},
                     {}},
        SnapshotCase{"FourDigitQueryShowsThatYearsSetsAndTheirSeries", {.text = "2021"}, {"swsh"}, {"swsh2"}, {}},
        SnapshotCase{"AccentedQueryMatchesTheNameWithout", {.text = "Évolving"}, {"swsh"}, {"swsh2"}, {"c2"}},
        SnapshotCase{"UnaccentedQueryMatchesTheAccentedName", {.text = "paldea"}, {"sv"}, {"sv1"}, {"c1"}},
        SnapshotCase{"StraightApostropheMatchesTypographicOne", {.text = "champion's"}, {"swsh"}, {"swsh1"}, {}},
        SnapshotCase{"QueryWithoutApostropheMatchesToo", {.text = "CHAMPIONS PATH"}, {"swsh"}, {"swsh1"}, {}},
        // "Pikachu" names no set: its card brings its set and series in.
        SnapshotCase{"CardOnThePageBringsItsSetAndSeries", {.text = "pikachu"}, {"sv"}, {"sv1"}, {"c1"}},
        SnapshotCase{"PunctuationOnlyQueryPassesEveryNamedEntry",
                     {.text = "!!!"},
                     {"leg", "sv", "swsh"},
                     {"swsh1", "swsh2", "sv1", "leg1"},
                     {"c1", "c2", "c3"}},
        SnapshotCase{"SeriesNameFilterIsExact", {.filters = {.seriesName = "sword & shield"}}, {}, {}, {}},
        SnapshotCase{"SeriesNameFilterKeepsThatSeries",
                     {.filters = {.seriesName = "Sword & Shield"}},
                     {"swsh"},
                     {"swsh1", "swsh2"},
                     {}},
        SnapshotCase{
            "YearFilterHidesUndatedSetsAndKeepsASeriesStartedThatYear", {.filters = {.year = 2016}}, {"leg"}, {}, {}},
        SnapshotCase{"YearFilterShowsSeriesThroughItsSets", {.filters = {.year = 2020}}, {"swsh"}, {"swsh1"}, {}},
        // The card whose set is not loaded shares the series name of the scope's first set.
        SnapshotCase{"SeriesScopeKeepsACardOfAnUnloadedSetByItsSeriesName",
                     {.text = "e", .scopeSeriesID = SeriesID("sv")},
                     {"sv"},
                     {"sv1"},
                     {"c1", "c3"}},
        SnapshotCase{
            "SeriesScopeWithoutLoadedSetsKeepsNoCard", {.text = "!", .scopeSeriesID = SeriesID("none")}, {}, {}, {}}),
    [](const auto& info) { return info.param.name; });

// The year 2021 occurs twice and must be listed once; the undated set adds no year. The input
// starts with 2020, so the expected order is not simply that of the input.
TEST(CatalogBrowserEngineTest, AvailableYearsAreDistinctNewestFirst)
{
    const std::vector<ExpansionSet> sets{makeSet("a", "s", "S", "A", 2020), makeSet("b", "s", "S", "B", 2021),
                                         makeSet("c", "s", "S", "C", 2021), makeSet("d", "s", "S", "D", std::nullopt)};
    EXPECT_EQ(CatalogBrowserEngine::availableYears(sets), (std::vector<int>{2021, 2020}));
}

TEST(CatalogBrowserEngineTest, EqualKeysFallToNameThenIdentifierAscendingWhateverTheDirection)
{
    auto first = makeSet("b-id", "s", "S", "beta", 2020);
    auto second = makeSet("a-id", "s", "S", "Beta", 2020);
    auto third = makeSet("c-id", "s", "S", "Alpha", 2020);
    // Gives the three sets the same card count, as they already share year and series, so that a
    // sort by any of these ties. The loop goes over pointers in order to change the sets
    // themselves and not copies.
    for (auto* set : {&first, &second, &third}) {
        set->localCardCount = 10;
    }
    for (const bool ascending : {false, true}) {
        // Goes through the engine's whole list of set sorts, so a sort added to that list is
        // tested here too and needs equal keys on these three sets.
        for (const auto sort : allCatalogSetSorts) {
            // Here the name is itself the key: "Alpha" and "beta" do not tie, and the direction
            // would rightly reverse them.
            if (sort == CatalogSetSort::title) {
                continue;
            }
            const auto result = CatalogBrowserEngine::sorted({first, second, third}, sort, ascending);
            // "beta" and "Beta" are the same name without case: the identifier decides.
            EXPECT_EQ(ids(result), (std::vector<std::string>{"c-id", "a-id", "b-id"}))
                << toString(sort) << (ascending ? " ascending" : " descending");
        }
    }
    // "z" goes in first and the sort is descending, yet "a" must lead: names and counts are equal,
    // and the identifier tie-break ignores the direction.
    auto big = makeSeries("z", "Same");
    auto small = makeSeries("a", "Same");
    big.cardCount = small.cardCount = 5;
    const auto series = CatalogBrowserEngine::sorted({big, small}, {}, CatalogSeriesSort::cardCount, false);
    EXPECT_EQ(ids(series), (std::vector<std::string>{"a", "z"}));
}

TEST(CatalogBrowserEngineTest, UndatedEntriesComeLastInBothDirections)
{
    // The undated set comes first in the input and first by name, so neither input order nor the
    // name tie-break could put it last by accident.
    const std::vector<ExpansionSet> sets{makeSet("none", "s", "S", "A", std::nullopt),
                                         makeSet("old", "s", "S", "B", 2019), makeSet("new", "s", "S", "C", 2022)};
    EXPECT_EQ(ids(CatalogBrowserEngine::sorted(sets, CatalogSetSort::yearPublished, true)),
              (std::vector<std::string>{"old", "new", "none"}));
    EXPECT_EQ(ids(CatalogBrowserEngine::sorted(sets, CatalogSetSort::yearPublished, false)),
              (std::vector<std::string>{"new", "old", "none"}));

    // A series without a start date takes its earliest set's date.
    const std::vector<Series> series{makeSeries("undated", "A"), makeSeries("s", "B"),
                                     makeSeries("started", "C", 2021)};
    // Series "s" owns all three sets, so its earliest date is 2019 and it stands before "started"
    // (2021) when ascending. Taking the 2022 set instead would swap the two. "undated" has neither
    // a start date nor sets and stays last both ways.
    for (const bool ascending : {true, false}) {
        const auto result = CatalogBrowserEngine::sorted(series, sets, CatalogSeriesSort::yearPublished, ascending);
        EXPECT_EQ(ids(result), ascending ? (std::vector<std::string>{"s", "started", "undated"})
                                         : (std::vector<std::string>{"started", "s", "undated"}));
    }
}

TEST(CatalogBrowserEngineTest, FoldedContainment)
{
    struct Case {
        std::optional<std::string> field;
        std::string query;
        bool matches;
    };
    // A missing or empty field matches nothing, not even an empty query, while a field with text
    // matches both "" and "...". Hyphens act as spaces ("Porygon-Z" and "porygon z"), but an
    // apostrophe vanishes without leaving a gap, so "N’s" is found by "ns". Blanks around the
    // query are ignored, and a match may end inside a word, as "zek" does in "Zekrom".
    const std::vector<Case> cases{
        {std::nullopt, "", false},        {std::string(), "", false},       {"Mr. Mime", "", true},
        {"Mr. Mime", "...", true},        {"Mr. Mime", "mr mime", true},    {"Farfetch’d", "farfetch'd", true},
        {"Flabébé", "FLABEBE", true},     {"Porygon-Z", "porygon z", true}, {"Pikachu", "raichu", false},
        {"N’s Zekrom", " ns zek ", true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CatalogBrowserEngine::contains(testCase.field, testCase.query), testCase.matches)
            << testCase.field.value_or("<none>") << " / " << testCase.query;
    }
}

} // namespace
} // namespace tessavane
