#include "features/pokedex/pokedex_fixture.h"
#include "features/pokedex/pokedex_presentation.h"
#include "foundation/localization/l10n.h"
#include "foundation/scoped_icu_locale.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::pokedexRow;

std::vector<std::string> pokedexNames(const std::vector<PokemonCollectionSummary>& rows)
{
    std::vector<std::string> names;
    for (const auto& row : rows) {
        names.push_back(row.name);
    }
    return names;
}

std::vector<std::int64_t> pokedexNumbers(const std::vector<PokemonCollectionSummary>& rows)
{
    std::vector<std::int64_t> numbers;
    for (const auto& row : rows) {
        numbers.push_back(row.nationalPokedexID.value_or(-1));
    }
    return numbers;
}

std::vector<PokemonCollectionSummary> numberedSpecies()
{
    std::vector<PokemonCollectionSummary> rows;
    for (const std::int64_t number : {7, 25, 70, 75, 79, 80, 107, 125, 250, 1025}) {
        rows.push_back(pokedexRow(("pokemon." + std::to_string(number)).c_str(), "Species", number));
    }
    rows.push_back(pokedexRow("pokemon.none", "Twenty-five #25", std::nullopt));
    return rows;
}

TEST(PokedexPresentationTest, NamesMatchWithoutRegardToCaseOrAccents)
{
    const std::vector rows{pokedexRow("a", "Pikachu", 25), pokedexRow("b", "PIKACHU Libre", 2001),
                           pokedexRow("c", "Píkachu Phd", 3001), pokedexRow("d", "Raichu", 26)};
    for (const char* query : {"pika", "PIKA", "píka", "  Pika \n"}) {
        EXPECT_EQ(pokedexNames(PokedexPresentation::visible(rows, query, PokedexFilter::all, PokedexSort::dexNumber)),
                  (std::vector<std::string>{"Pikachu", "PIKACHU Libre", "Píkachu Phd"}))
            << query;
    }
    EXPECT_EQ(PokedexPresentation::visible(rows, " \t", PokedexFilter::all, PokedexSort::dexNumber).size(), 4u);
}

TEST(PokedexPresentationTest, NumbersMatchByValueOrByTheirDecimalAndThreeDigitForms)
{
    struct Case {
        const char* query;
        std::vector<std::int64_t> numbers;
    };
    const Case cases[] = {
        {"#25", {25, 125, 250, 1025, -1}}, {"25", {25, 125, 250, 1025, -1}}, {"+25", {25}}, {"025", {25, 1025}},
        {"07", {7, 70, 75, 79, 107}},      {"# 7", {7, 70, 75, 79, 107}},    {"#", {-1}},   {"-7", {}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(pokedexNumbers(PokedexPresentation::visible(numberedSpecies(), testCase.query, PokedexFilter::all,
                                                              PokedexSort::dexNumber)),
                  testCase.numbers)
            << testCase.query;
    }
    // Without a number a species is found by its name only.
    EXPECT_FALSE(PokedexPresentation::matches(pokedexRow("x", "Missingno", std::nullopt), "0"));
}

TEST(PokedexPresentationTest, FiltersKeepTheRepresentedOrTheMissing)
{
    const std::vector rows{pokedexRow("a", "Bulbasaur", 1, 2), pokedexRow("b", "Ivysaur", 2),
                           pokedexRow("c", "Venusaur", 3, 1)};
    EXPECT_EQ(pokedexNames(PokedexPresentation::visible(rows, "", PokedexFilter::represented, PokedexSort::dexNumber)),
              (std::vector<std::string>{"Bulbasaur", "Venusaur"}));
    EXPECT_EQ(pokedexNames(PokedexPresentation::visible(rows, "", PokedexFilter::missing, PokedexSort::dexNumber)),
              (std::vector<std::string>{"Ivysaur"}));
    EXPECT_EQ(PokedexPresentation::representation(rows), (PokemonRepresentation{2, 3}));
}

TEST(PokedexPresentationTest, SortsBuildOnTheDexOrder)
{
    testing::ScopedICULocale locale("en_US");
    const std::vector rows{pokedexRow("z", "Zeta", std::nullopt),
                           pokedexRow("m2", "Mew", 151, 3, 9),
                           pokedexRow("alpha", "Alpha", std::nullopt),
                           pokedexRow("m1", "Mew", 151, 5, 5),
                           pokedexRow("b", "Bulbasaur", 1),
                           pokedexRow("p", "pikachu 10", 2001, 3, 3),
                           pokedexRow("q", "Pikachu 9", 2002, 3, 3)};
    struct Case {
        PokedexSort sort;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        // Unnumbered last by name; one number by name, then by id.
        {PokedexSort::dexNumber, {"b", "m1", "m2", "p", "q", "alpha", "z"}},
        // Digit runs by value, case ignored; equal names by number, then id.
        {PokedexSort::name, {"alpha", "b", "m1", "m2", "q", "p", "z"}},
        {PokedexSort::collectionStatus, {"m1", "m2", "p", "q", "b", "alpha", "z"}},
        // 5 unique before 3 unique with more copies; then copies, then dex order.
        {PokedexSort::cardCount, {"m1", "m2", "p", "q", "b", "alpha", "z"}},
    };
    for (const auto& testCase : cases) {
        std::vector<std::string> ids;
        for (const auto& row : PokedexPresentation::visible(rows, "", PokedexFilter::all, testCase.sort)) {
            ids.push_back(row.id.rawValue());
        }
        EXPECT_EQ(ids, testCase.ids) << pokedexSortRawValue(testCase.sort);
    }
    EXPECT_TRUE(PokedexPresentation::compare(rows[4], rows[0], PokedexSort::dexNumber));
    EXPECT_FALSE(PokedexPresentation::compare(rows[0], rows[0], PokedexSort::dexNumber));
}

TEST(PokedexPresentationTest, RawValuesAndDexTexts)
{
    EXPECT_EQ(pokedexSort("collectionStatus"), PokedexSort::collectionStatus);
    EXPECT_EQ(pokedexSort("CardCount"), std::nullopt);
    EXPECT_EQ(pokedexFilter("missing"), PokedexFilter::missing);
    EXPECT_EQ(pokedexFilter(""), std::nullopt);
    EXPECT_EQ(PokedexPresentation::dexText(7), "#007");
    EXPECT_EQ(PokedexPresentation::dexText(1025), "#1025");
    EXPECT_EQ(PokedexPresentation::dexText(std::nullopt), L10n::text("pokemon.national_dex"));
}

} // namespace
} // namespace tessavane
