/*
 * Checks the text helpers that fold, change case, trim and split Unicode text. They range from
 * changing one property, such as case or accents, to the folded form, which also drops punctuation
 * and evens out blanks. Each table pairs an input with its exact result, and empty input gives an
 * empty result throughout. One test switches the default ICU locale to Turkish to show that the
 * results do not depend on it.
 */
#include "foundation/scoped_icu_locale.h"
#include "foundation/text/text_folding.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(TextFoldingTest, FoldsCaseAndDiacritics)
{
    // Folding can change the length: ß becomes "ss". Accents go whether they are part of the
    // letter or a separate combining mark, but punctuation stays, as in "ho-oh".
    const TextCase cases[] = {
        {"Pokémon", "pokemon"},
        {"TRAINER", "trainer"},
        {"Flabébé", "flabebe"},
        {"Pokémon", "pokemon"}, // combining
                                // accent
        {"Straße", "strasse"},
        {"İSTANBUL", "istanbul"},
        {"ÅNGSTRÖM", "angstrom"},
        {"Ho-Oh", "ho-oh"},
        {"", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Text::fold(testCase.input), testCase.expected) << testCase.input;
    }
}

TEST(TextFoldingTest, FoldedFormKeepsOnlyLettersDigitsAndSingleBlanks)
{
    // Apostrophes vanish without a gap, so "Farfetch’d" stays one word, while a hyphen parts two
    // words. Runs of blanks and punctuation shrink to one blank, and none is left at the ends: "
    // Pokémon — Tool " becomes "pokemon tool".
    const TextCase cases[] = {
        {"Farfetch’d", "farfetchd"},
        {"Farfetch'd", "farfetchd"},
        {"Farfetch`d", "farfetchd"},
        {"Pokémon", "pokemon"},
        {"Ho-Oh", "ho oh"},
        {" Pokémon — Tool ", "pokemon tool"},
        {"Trainer’s Item", "trainers item"},
        {"Mr. Mime", "mr mime"},
        {"Porygon2", "porygon2"},
        {"Nidoran♀", "nidoran"},
        {"\tBasic  Fire\nEnergy ", "basic fire energy"},
        {"Pokémon ex", "pokemon ex"},
        {"?!… —", ""},
        {"", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Text::foldedForm(testCase.input), testCase.expected) << testCase.input;
    }
}

TEST(TextFoldingTest, LowercasingKeepsAccents)
{
    const TextCase cases[] = {
        {"Pokémon TRAINER", "pokémon trainer"},
        {"ÉVOLI", "évoli"},
        {"Nidoran♀ Ñ Ü", "nidoran♀ ñ ü"},
        {"", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Text::lowercased(testCase.input), testCase.expected) << testCase.input;
    }
}

TEST(TextFoldingTest, DroppingDiacriticsKeepsCase)
{
    // Only marks that can be split from their letter are dropped. Ø and ß have no such
    // decomposition and stay as they are.
    const TextCase cases[] = {
        {"Flabébé", "Flabebe"},   {"POKÉMON Ñ", "POKEMON N"},   {"Pok\u0065\u0301mon", "Pokemon"},
        {"Straße Ø", "Straße Ø"}, {"Farfetch’d", "Farfetch’d"}, {"", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Text::withoutDiacritics(testCase.input), testCase.expected) << testCase.input;
    }
}

TEST(TextFoldingTest, UppercasingUsesFullMappings)
{
    // One letter may become two, as ß does in "STRASSE", so the result can have more characters
    // than the input.
    const TextCase cases[] = {{"hp 6o", "HP 6O"}, {"straße", "STRASSE"}, {"évoli", "ÉVOLI"}, {"", ""}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(Text::uppercased(testCase.input), testCase.expected) << testCase.input;
    }
}

TEST(TextFoldingTest, UppercasingUsesTheFullMapping)
{
    const TextCase cases[] = {
        {"svi en", "SVI EN"},
        {"straße", "STRASSE"},
        {"évoli", "ÉVOLI"},
        {"", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Text::uppercased(testCase.input), testCase.expected) << testCase.input;
    }
}

TEST(TextFoldingTest, SplitsWordsAtAnyWhiteSpace)
{
    // The no-break space parts words like any other blank, and repeated words are kept in their
    // order.
    EXPECT_EQ(Text::whitespaceSeparatedWords("  Boss’s\tOrders\u00a0 Boss’s\nOrders "),
              (std::vector<std::string>{"Boss’s", "Orders", "Boss’s", "Orders"}));
    EXPECT_TRUE(Text::whitespaceSeparatedWords(" \n ").empty());
    EXPECT_EQ(Text::whitespaceSeparatedWords("Pikachu"), std::vector<std::string>{"Pikachu"});
}

TEST(TextFoldingTest, IgnoresTheUsersLocale)
{
    testing::ScopedICULocale turkish("tr_TR");
    // Stops the test if the locale did not take effect, since the expectations below would then
    // prove nothing.
    ASSERT_STREQ(icu::Locale::getDefault().getLanguage(), "tr");
    EXPECT_EQ(Text::fold("TRAINER"), "trainer");
    EXPECT_EQ(Text::lowercased("TRAINER"), "trainer");
    EXPECT_EQ(Text::uppercased("item"), "ITEM");
    EXPECT_EQ(Text::foldedForm("TRAINER İTEM"), "trainer item");
    EXPECT_EQ(Text::foldedForm("ITEM"), "item");
}

TEST(TextFoldingTest, TrimsWhiteSpaceAndLineBreaks)
{
    // Blanks inside the text are kept. U+200B and U+FEFF are invisible but are not white space in
    // Unicode, so they survive at the ends.
    const TextCase cases[] = {
        {"  Pikachu  ", "Pikachu"},
        {"\n\t Base Set \r\n", "Base Set"},
        {"\u00a0Éclair\u3000", "Éclair"},
        {"a  b", "a  b"},
        {" \n ", ""},
        {"", ""},
        {" \t\r\n\u00A0macOnly\u2028\u3000 ", "macOnly"},
        {"a b", "a b"},
        {"\u00E9", "\u00E9"},
        {"\v\f\u0085\u1680\u2000\u200A\u2029\u202F\u205Fx\u2003", "x"},
        {"\u200Bx\uFEFF", "\u200Bx\uFEFF"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Text::trimmed(testCase.input), testCase.expected) << testCase.input;
        EXPECT_EQ(Text::trimmedView(testCase.input), testCase.expected) << testCase.input;
    }
}

TEST(TextFoldingTest, TrimmedViewPointsIntoTheText)
{
    // The byte 0xFF is not valid UTF-8. Trimming has to pass over it unchanged and still remove
    // the blank behind it.
    const std::string text = "  Pikachu \xff ";
    const auto view = Text::trimmedView(text);
    EXPECT_EQ(view, "Pikachu \xff");
    // The view starts two bytes into the same buffer, so nothing was copied and the text has to
    // outlive the view.
    EXPECT_EQ(view.data(), text.data() + 2);
}

TEST(TextFoldingTest, BlankMeansEmptyAfterTrimming)
{
    EXPECT_TRUE(Text::isBlank(""));
    EXPECT_TRUE(Text::isBlank(" \t\r\n\u2028"));
    EXPECT_TRUE(Text::isBlank(" \n\u2003"));
    EXPECT_FALSE(Text::isBlank(" x "));
    EXPECT_FALSE(Text::isBlank("."));
}

TEST(TextFoldingTest, RemovesDiacriticsKeepingCase)
{
    const TextCase cases[] = {
        {"Flabébé", "Flabebe"}, {"Poke\u0301mon", "Pokemon"}, {"ÅNGSTRÖM", "ANGSTROM"}, {"Straße", "Straße"}, {"", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Text::withoutDiacritics(testCase.input), testCase.expected) << testCase.input;
    }
}

TEST(TextFoldingTest, CapitalizesEachWordBetweenWhiteSpace)
{
    // Only white space starts a new word, so "ho-oh" becomes "Ho-oh" and the d after an apostrophe
    // stays small. The remaining letters are lowered, and double blanks are kept.
    const TextCase cases[] = {
        {"PIKACHU ho-oh", "Pikachu Ho-oh"},
        {"farfetch'd", "Farfetch'd"},
        {"mr. MIME", "Mr. Mime"},
        {"  two  blanks ", "  Two  Blanks "},
        {"élan", "Élan"},
        {"", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Text::capitalized(testCase.input), testCase.expected) << testCase.input;
    }
}

} // namespace
} // namespace tessavane
