/*
 * Exercises the text rules that turn printed or catalog wording into card classes, families,
 * evolution stages and energy types. Folding comes first: it reduces text to plain lower-case
 * words, the form in which the lexicon keeps its titles. The resolver and matching tests then
 * combine supertype, name and subtype, while the stage and energy tests read one text each. Tables
 * of cases drive most of this, and a failing row prints its text to identify itself.
 */
#include "foundation/scoped_icu_locale.h"
#include "models/catalog/card_family.h"
#include "models/catalog/energy_type_resolver.h"
#include "models/catalog/stage_parser.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using cardFamilyText = std::optional<std::string>;

TEST(CardClassificationLexiconTest, FoldsToLowerCaseWordsWithSingleBlanks)
{
    // Accents are stripped and dashes become blanks, so "Ho-Oh" gives two words. Apostrophes,
    // straight or curly, vanish without leaving a blank, so "Farfetch'd" stays one word. Text made
    // solely of punctuation folds to an empty string.
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"  Pokémon — Tool  ", "pokemon tool"},
        {"Trainer’s Item", "trainers item"},
        {"Farfetch'd", "farfetchd"},
        {"Ho-Oh", "ho oh"},
        {"?!…", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CardClassificationLexicon::folded(testCase.text), testCase.folded) << testCase.text;
    }
}

TEST(CardClassificationLexiconTest, TitlesNameAClassWithAtMostSixExtraCharacters)
{
    // The extra characters are counted on the folded text. "grass energy" has 12 characters, 6
    // more than "energy", and just passes; "basic grass energy" has 18, which is 12 too many, and
    // names no class. "trainers item" exceeds "trainer" by exactly 6. Text that folds to nothing,
    // such as a lone dash, has no class either.
    const struct {
        const char* title;
        std::optional<CardClass> expected;
    } cases[] = {
        {"Pokémon Tool", CardClass::pokemonTool},
        {"Supporter", CardClass::supporter},
        {"Supporter card", CardClass::supporter},
        {"Trainer's Item", CardClass::trainer}, // the affix pass meets "trainer" before "item"
        {"grass energy", CardClass::energy},
        {"basic grass energy", std::nullopt},
        {"Basic Energy card", CardClass::basicEnergy},
        {"Special Energy", CardClass::specialEnergy},
        {"ACE SPEC", CardClass::item},
        {"Stadium", CardClass::stadium},
        {"Tool", CardClass::pokemonTool},
        {"Pokémon", std::nullopt},
        {"Stage 2", std::nullopt},
        {"", std::nullopt},
        {"—", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CardClassificationLexicon::classification(testCase.title), testCase.expected) << testCase.title;
    }
    // The set holds folded titles, so a caller must fold its text before looking it up; "Trainer"
    // with a capital is not found. The size is pinned, so adding or removing a title means
    // updating this number.
    EXPECT_TRUE(CardClassificationLexicon::genericTitles().contains("ace spec item"));
    EXPECT_EQ(CardClassificationLexicon::genericTitles().size(), 14U);
    EXPECT_FALSE(CardClassificationLexicon::genericTitles().contains("Trainer"));
}

TEST(CardFamilyResolverTest, SupertypeDecidesThenTheNameMayMakeAnEnergy)
{
    // The name is consulted just when the supertype settles nothing. "Trainer" therefore keeps
    // "Basic Fire Energy" a trainer, while the unrecognised "Dresseur" or a missing supertype lets
    // the same name make it an energy. An empty supertype beside "Pikachu" stays unknown.
    const struct {
        cardFamilyText supertype;
        cardFamilyText name;
        CardFamily expected;
    } cases[] = {
        {std::nullopt, std::nullopt, CardFamily::unknown},
        {"", "Pikachu", CardFamily::unknown},
        {"Pokémon", "Pikachu", CardFamily::pokemon},
        {"POKEMON", "Charizard VMAX", CardFamily::pokemon},
        {"TRAINER", "Boss's Orders", CardFamily::trainer},
        {"Trainer", "Basic Fire Energy", CardFamily::trainer},
        {"Energy", "Double Turbo Energy", CardFamily::energy},
        {"Trainer Energy", "x", CardFamily::trainer}, // trainer wins over energy
        {std::nullopt, "Basic Fire Energy", CardFamily::energy},
        {"Dresseur", "Basic Fire Energy", CardFamily::energy},
        {std::nullopt, "Professor's Research", CardFamily::unknown}, // a name never makes a trainer
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CardFamilyResolver::effectiveFamily(testCase.supertype, testCase.name), testCase.expected)
            << testCase.supertype.value_or("(none)") << " / " << testCase.name.value_or("(none)");
    }
    EXPECT_FALSE(usesHP(CardFamily::trainer));
    // An unknown family still counts as using an evolution stage, so a stage is not ruled out
    // merely because the family could not be read.
    EXPECT_TRUE(usesEvolutionStage(CardFamily::unknown));
}

TEST(CardFamilyResolverTest, FoldingIgnoresTheUsersLocale)
{
    // Turkish rules lower-case "I" to a dotless letter, so "ITEM" would no longer match "item" if
    // folding followed the current locale. The object needs a name to live until the end of the
    // test; a temporary would be destroyed before the checks run.
    testing::ScopedICULocale turkish("tr_TR");
    EXPECT_EQ(CardFamilyResolver::familyFromSupertype(cardFamilyText("TRAINER")), CardFamily::trainer);
    EXPECT_EQ(CardClassificationLexicon::classification("ITEM"), CardClass::item);
    EXPECT_EQ(StageParser::parse("STAGE II"), "Stage 2");
}

TEST(CardClassTest, MatchesCatalogRowsByFamilyAndSubtype)
{
    // Missing facts do not rule a row out: a supporter matches without a supertype, and a stadium
    // without a subtype. Facts that are present must agree, so "Item" rejects a supporter and
    // "Special" rejects a basic energy. In the last row the name alone reads as an energy, which
    // keeps it from matching a Pokémon.
    const struct {
        CardClass cardClass;
        const char* name;
        cardFamilyText supertype;
        cardFamilyText primarySubtype;
        bool expected;
    } cases[] = {
        {CardClass::item, "Pikachu", "Pokémon", "Basic", false},
        {CardClass::supporter, "Professor's Research", std::nullopt, "Supporter", true},
        {CardClass::supporter, "Ultra Ball", "Trainer", "Item", false},
        {CardClass::pokemonTool, "Choice Belt", "Trainer", "Tool", true}, // containment works both ways
        {CardClass::stadium, "Path to the Peak", "Trainer", std::nullopt, true},
        {CardClass::basicEnergy, "Basic Fire Energy", "Energy", "Basic", true},
        {CardClass::basicEnergy, "Jet Energy", "Energy", "Special", false},
        {CardClass::pokemon, "Basic Fire Energy", std::nullopt, std::nullopt, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(cardClassMatches(testCase.cardClass, testCase.name, testCase.supertype, testCase.primarySubtype),
                  testCase.expected)
            << toString(testCase.cardClass) << " / " << testCase.name;
    }
}

TEST(StageParserTest, ReadsStagesTheWayRecognitionMisspellsThem)
{
    // "Basic" must be the whole text once blanks are ignored, whereas a stage may sit inside a
    // longer sentence. A lower-case L or a vertical bar is accepted as a misread 1. Two-stroke
    // numerals have to be replaced before single ones: in the other order "stage ii" would turn
    // into "stage 1i" and be read as Stage 1.
    const struct {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {"Basic", "Basic"},
        {" B A S I C ", "Basic"},
        {"Basic Pokémon", std::nullopt},
        {"Stage 1", "Stage 1"},
        {"STAGE I", "Stage 1"},
        {"Stage l", "Stage 1"},
        {"stage|", "Stage 1"},
        {"Stage  II", "Stage 2"},
        {"Stage 2", "Stage 2"},
        {"Évolution Stage 2 from Charmeleon", "Stage 2"},
        {"stage iii", "Stage 2"}, // "stage ii" is replaced first
        {"Stage III", "Stage 2"},
        {"Stage IV", "Stage 1"}, // "stage i" is replaced first
        {"Stage V", std::nullopt},
        {"Stage 3", std::nullopt},
        {"Evolves from Pikachu Stage 1", "Stage 1"},
        {"  BASIC ", "Basic"},
        {"basic", "Basic"},
        {"stagev", std::nullopt},
        {"VMAX", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(StageParser::parse(testCase.text), testCase.expected) << testCase.text;
    }
}

TEST(CardEvolutionStageTest, MatchesOnlyWhenBothReadAsTheSameStage)
{
    EXPECT_TRUE(cardEvolutionStagesMatch(cardFamilyText("Stage 1"), cardFamilyText("STAGE I")));
    EXPECT_TRUE(cardEvolutionStagesMatch(cardFamilyText("Basic"), cardFamilyText("Basic")));
    // Two identical texts do not match when neither can be read as a stage. Both parse to nothing,
    // and two empty results must not count as equal, which also covers the pair of missing values.
    EXPECT_FALSE(cardEvolutionStagesMatch(cardFamilyText("VMAX"), cardFamilyText("VMAX")));
    EXPECT_FALSE(cardEvolutionStagesMatch(std::nullopt, std::nullopt));
    EXPECT_FALSE(cardEvolutionStagesMatch(cardFamilyText("Stage 1"), cardFamilyText("Stage 2")));
}

TEST(EnergyTypeResolverTest, NamesTheTypeOfBasicAndDoubleEnergies)
{
    using T = PokemonTypeClassification;
    // Printed energy words map onto differently named types: Lightning to electric, Darkness to
    // dark, Metal to steel and Colorless to normal. Leading words such as "Basic" or "Double" are
    // tolerated, but text after "Energy" is not, so "(Holo)" defeats the match. A name without a
    // recognised type word, or in another language, yields nothing instead of a default type.
    const struct {
        const char* name;
        std::optional<T> expected;
    } cases[] = {
        {"Fire Energy", T::fire},
        {"Basic Fire Energy", T::fire},
        {"Pokémon Fire Energy", T::fire},
        {"Fire-Energy", T::fire},
        {"Basic Lightning Energy", T::electric},
        {"Darkness Energy", T::dark},
        {"Metal Energy", T::steel},
        {"Double Colorless Energy", T::normal},
        {"Double Dragon Energy", T::dragon},
        {"Energy", std::nullopt},
        {"Special Energy", std::nullopt},
        {"Rainbow Energy", std::nullopt},
        {"Psychic Energy (Holo)", std::nullopt},
        {"Basic {F} Energy", std::nullopt},
        {"Énergie Feu", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(EnergyTypeResolver::typeFromEnergyCardName(testCase.name), testCase.expected) << testCase.name;
    }
}

} // namespace
} // namespace tessavane
