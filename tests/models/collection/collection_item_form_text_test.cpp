/*
 * Pins down how the text fields of the item form turn into numbers and back, and which foil,
 * language and location texts go with them. Page and slot text passes a strict parser that takes
 * the whole text or nothing, while quantity text passes a lenient one that drops stray characters
 * and caps the result. Both report unusable text as an empty optional rather than as zero.
 */
#include "models/collection/collection_item_form_text.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using namespace CollectionItemFormText;

TEST(CollectionItemFormTextTest, PageAndSlotTextIsAStrictSignedWholeNumber)
{
    // The text must be an optional sign and ASCII digits from end to end. "+-1" is here because
    // dropping the plus and parsing the rest would yield -1. The int64 minimum is read, while one
    // past the maximum is refused instead of wrapping.
    const struct {
        const char* text;
        std::optional<std::int64_t> number;
    } cases[] = {
        {"12", 12},
        {"+7", 7},
        {"-3", -3},
        {"0", 0},
        {"-9223372036854775808", INT64_MIN},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {" 4", std::nullopt},
        {"4.0", std::nullopt},
        {"1,000", std::nullopt},
        {"+-1", std::nullopt},
        {"-", std::nullopt},
        {"\xd9\xa3", std::nullopt},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(parseWholeNumber(test.text), test.number);
    }
    EXPECT_EQ(wholeNumberText(-3), "-3");
    EXPECT_EQ(wholeNumberText(std::nullopt), "");
}

TEST(CollectionItemFormTextTest, QuantityTextKeepsItsDigitsWithinTheQuantityRange)
{
    // "1a2" loses its letter and reads as 12; "-5" loses its sign and reads as 5. "12345" is
    // capped at 9999, but twenty nines, more than int64 can hold, give nullopt rather than the
    // cap. A digit of another script spoils the whole text, even after a plain 1.
    const struct {
        const char* text;
        std::optional<std::int64_t> quantity;
    } cases[] = {
        {"12", 12},
        {"1a2", 12},
        {"-5", 5},
        {"00012", 12},
        {"12345", 9999},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        // Arabic-Indic three: a numeral of another script.
        {"\xd9\xa3", std::nullopt},
        {"1\xd9\xa3", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(quantityFromText(test.text), test.quantity);
    }
    // A number out of range moves to the nearer bound, whereas the text "0" gives no quantity at
    // all.
    EXPECT_EQ(clampedQuantity(0), 1);
    EXPECT_EQ(clampedQuantity(10000), 9999);
}

CardVariant collectionItemFormTextVariant(const char* id, const char* key)
{
    CardVariant cardVariant;
    cardVariant.id = CardVariantID(id);
    cardVariant.providerVariantKey = key;
    return cardVariant;
}

TEST(CollectionItemFormTextTest, FoilChoicesFollowTheVariantsOrAreAllThree)
{
    EXPECT_EQ(foilChoices({}),
              (std::vector<FoilType>{FoilType::standard, FoilType::holofoil, FoilType::reverseHolofoil}));
    // Foils keep the order of first appearance without repeats: reverse, normal, reverse gives
    // reverse holofoil, then standard.
    EXPECT_EQ(foilChoices({collectionItemFormTextVariant("r1", "reverseHolofoil"),
                           collectionItemFormTextVariant("n", "normal"),
                           collectionItemFormTextVariant("r2", "reverseHolofoil")}),
              (std::vector<FoilType>{FoilType::reverseHolofoil, FoilType::standard}));
}

TEST(CollectionItemFormTextTest, LanguageCodeAndLocationPath)
{
    const std::vector<CollectionLanguage> languages = {{LanguageID("lang-en"), "en", "English", 0},
                                                       {LanguageID("lang-de"), "de", "German", 1}};
    EXPECT_EQ(languageCode(languages, LanguageID("lang-de")), "de");
    EXPECT_EQ(languageCode(languages, LanguageID("lang-xx")), std::nullopt);
    EXPECT_EQ(languageCode(languages, std::nullopt), std::nullopt);

    CollectionLocation location;
    location.pathNames = {"Binder A", "Page 3"};
    EXPECT_EQ(locationPathText(location), "Binder A \u2192 Page 3");
}

} // namespace
} // namespace tessavane
