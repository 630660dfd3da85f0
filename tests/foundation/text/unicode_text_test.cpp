/*
 * Checks Unicode normalization, counting of characters as a reader sees them, and locale-aware
 * ordering. Composed and decomposed spellings of one word run through the tests, because they
 * differ in bytes but have to count and compare as the same. The comparisons follow the default
 * ICU locale, so each ordering test sets its own through a scoped guard before it compares
 * anything. Sort keys are checked against the same expected order as the direct comparison.
 */
#include "foundation/scoped_icu_locale.h"
#include "foundation/text/character_count.h"
#include "foundation/text/localized_comparison.h"
#include "foundation/text/unicode_normalization.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Both constants show the same word: the first holds é as one code point, the second as e followed
// by a combining accent.
const char* const precomposed = "Pok\u00e9mon";
const char* const decomposed = "Poke\u0301mon";

TEST(UnicodeNormalizationTest, ComposesAndDecomposes)
{
    EXPECT_EQ(Text::nfc(decomposed), precomposed);
    EXPECT_EQ(Text::nfd(precomposed), decomposed);
    EXPECT_EQ(Text::nfc(precomposed), precomposed);
    EXPECT_TRUE(Text::isCanonicallyEquivalent(precomposed, decomposed));
    EXPECT_FALSE(Text::isCanonicallyEquivalent(precomposed, "Pokemon"));
}

TEST(CharacterCountTest, CountsUserPerceivedCharacters)
{
    // What counts is the visible character, not bytes or code points. A flag is two regional
    // indicators, the family is three people linked by U+200D, and a carriage return with its line
    // feed is one.
    const struct {
        const char* text;
        std::size_t count;
    } cases[] = {
        {"", 0},
        {"Pikachu", 7},
        {precomposed, 7},
        {decomposed, 7},
        {"\r\n", 1},
        {"\U0001F1EB\U0001F1F7", 1},                       // a flag
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1}, // a family
        {"\u30D4\u30AB\u30C1\u30E5\u30A6", 5},             // katakana
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Text::characterCount(testCase.text), testCase.count) << testCase.text;
    }
}

TEST(CharacterCountTest, SplitsIntoTheCountedCharacters)
{
    // The combining accent stays with its e, so the eight code points give seven pieces, in line
    // with the count above.
    EXPECT_EQ(Text::characters(decomposed), (std::vector<std::string>{"P", "o", "k", "e\u0301", "m", "o", "n"}));
    EXPECT_EQ(Text::characters("a\r\nb"), (std::vector<std::string>{"a", "\r\n", "b"}));
    EXPECT_TRUE(Text::characters("").empty());
}

TEST(LocalizedComparisonTest, OrdersNumbersByValueAndIgnoresCaseFirst)
{
    // Pins the order to English rules, which would otherwise depend on the machine's settings.
    testing::ScopedICULocale english("en_US");
    std::vector<std::string> names{"Set 10", "set 2", "Set 1", "apple", "Banana", "Éclair", "eclair"};
    std::sort(names.begin(), names.end(), [](const std::string& lhs, const std::string& rhs) {
        return Text::localizedStandardCompare(lhs, rhs) < 0;
    });
    // Digits compare by value, so "set 2" comes before "Set 10". Case does not outrank the number,
    // and the accent only breaks the tie between "eclair" and "Éclair".
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "Banana", "eclair", "Éclair", "Set 1", "set 2", "Set 10"}));
    EXPECT_EQ(Text::localizedStandardCompare("file9", "file10"), std::weak_ordering::less);
    EXPECT_EQ(Text::localizedStandardCompare(precomposed, decomposed), std::weak_ordering::equivalent);
}

TEST(LocalizedComparisonTest, StandardSortKeysOrderAsTheComparisonDoes)
{
    testing::ScopedICULocale english("en_US");
    std::vector<std::string> names{"Set 10", "set 2", "Set 1", "apple", "Banana", "Éclair", "eclair"};
    std::sort(names.begin(), names.end(), [](const std::string& lhs, const std::string& rhs) {
        // Keys are compared with a plain less-than, so all the language rules have to be in the
        // key itself.
        return Text::localizedStandardSortKey(lhs) < Text::localizedStandardSortKey(rhs);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "Banana", "eclair", "Éclair", "Set 1", "set 2", "Set 10"}));
    // The two spellings differ in bytes but have to give one identical key, or equal names would
    // sort apart.
    EXPECT_EQ(Text::localizedStandardSortKey("Flab\u00e9b\u00e9"),
              Text::localizedStandardSortKey("Flabe\u0301be\u0301"));
}

TEST(LocalizedComparisonTest, FollowsTheCurrentLocale)
{
    {
        // This guard ends with its block, before the Swedish one is made. English sorts ä with a,
        // while Swedish places it after z.
        testing::ScopedICULocale english("en_US");
        EXPECT_EQ(Text::localizedStandardCompare("ä", "z"), std::weak_ordering::less);
    }
    testing::ScopedICULocale swedish("sv_SE");
    EXPECT_EQ(Text::localizedStandardCompare("ä", "z"), std::weak_ordering::greater);
}

TEST(LocalizedComparisonTest, ALocaleNamingNoLanguageSortsByTheRootCollationIgnoringCase)
{
    // "en_US_POSIX" is what ICU makes of LANG=C.UTF-8; the empty name is the root locale itself.
    for (const char* name : {"en_US_POSIX", ""}) {
        testing::ScopedICULocale posix(name);
        // Plain byte order would put "charmander" last, since small letters follow capitals in
        // ASCII. The expected order has it between the other two.
        std::vector<std::string> names{"charmander", "Squirtle", "Bulbasaur"};
        std::sort(names.begin(), names.end(), [](const std::string& lhs, const std::string& rhs) {
            return Text::localizedStandardCompare(lhs, rhs) < 0;
        });
        EXPECT_EQ(names, (std::vector<std::string>{"Bulbasaur", "charmander", "Squirtle"})) << name;
        EXPECT_LT(Text::localizedCaseInsensitiveSortKey("charmander"),
                  Text::localizedCaseInsensitiveSortKey("Squirtle"))
            << name;
        // Equivalent means that neither name sorts before the other, though their bytes differ.
        EXPECT_EQ(Text::localizedCaseInsensitiveCompare("PIKACHU", "pikachu"), std::weak_ordering::equivalent) << name;
    }
}

} // namespace
} // namespace tessavane
