/*
 * Checks how language codes become CatalogLanguage values, how those are written as JSON, and how
 * request priorities rank. Two readers are compared: a lenient one that tidies a code and falls
 * back to English, and a strict one that takes exact codes alone. JSON follows the strict one and
 * throws.
 */
#include "foundation/json/json_coding.h"
#include "models/catalog/catalog_language.h"
#include "models/catalog/catalog_request_priority.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

TEST(CatalogLanguageTest, NormalisesCodes)
{
    struct Case {
        std::string_view code;
        CatalogLanguage expected;
    };
    // Outer blanks, capitals and underscores are evened out first, so " ZH_TW " is read as
    // "zh-tw". The script decides for Chinese, and a bare "zh" means simplified. No such
    // shortening is applied to "pt-BR", which ends up as English like an unknown code.
    const Case cases[] = {
        {" ZH_TW ", CatalogLanguage::chineseTraditional},
        {"zh-hant", CatalogLanguage::chineseTraditional},
        {"zh-Hant-TW", CatalogLanguage::chineseTraditional},
        {"zh", CatalogLanguage::chineseSimplified},
        {"zh-Hans", CatalogLanguage::chineseSimplified},
        {"zh_cn", CatalogLanguage::chineseSimplified},
        {"zh-hans-cn", CatalogLanguage::chineseSimplified},
        {"zh-tw", CatalogLanguage::chineseTraditional},
        {"zh-cn", CatalogLanguage::chineseSimplified},
        {"\tFR\n", CatalogLanguage::french},
        {"EN", CatalogLanguage::english},
        {"th", CatalogLanguage::thai},
        {"pt-BR", CatalogLanguage::english},
        {"xx", CatalogLanguage::english},
        {"", CatalogLanguage::english},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(catalogLanguageFromCode(testCase.code), testCase.expected) << testCase.code;
    }
}

TEST(CatalogLanguageTest, RawValuesAreExactCodes)
{
    // Neither capitals nor the bare "zh" is accepted here, though the lenient reader takes both.
    EXPECT_EQ(catalogLanguageFromString("EN"), std::nullopt);
    EXPECT_EQ(catalogLanguageFromString("zh"), std::nullopt);
    EXPECT_EQ(toString(CatalogLanguage::chineseTraditional), "zh-tw");
}

TEST(CatalogLanguageTest, TcgdexPublishesTenLanguages)
{
    const auto& published = tcgdexPublishedLanguages();
    // The count catches a language added or dropped, and the two checks below name languages that
    // must stay out.
    EXPECT_EQ(published.size(), 10U);
    EXPECT_EQ(std::count(published.begin(), published.end(), CatalogLanguage::korean), 0);
    EXPECT_EQ(std::count(published.begin(), published.end(), CatalogLanguage::chineseSimplified), 0);
}

TEST(CatalogLanguageTest, JSONIsTheCodeAndUnknownCodesFail)
{
    EXPECT_EQ(nlohmann::json(CatalogLanguage::chineseSimplified), "zh-cn");
    EXPECT_EQ(nlohmann::json("ja").get<CatalogLanguage>(), CatalogLanguage::japanese);
    // Reading JSON must not fall back to English. A wrong code and a value that is not text both
    // end in the same error type, and the cast to void discards a result that is never used.
    EXPECT_THROW((void)nlohmann::json("EN").get<CatalogLanguage>(), JSONCoding::DecodingError);
    EXPECT_THROW((void)nlohmann::json(3).get<CatalogLanguage>(), JSONCoding::DecodingError);
}

TEST(CatalogRequestPriorityTest, RawValuesOrderAndInteractivity)
{
    // The comparison follows the declared values, so reordering them would change which request
    // ranks higher.
    EXPECT_LT(CatalogRequestPriority::background, CatalogRequestPriority::interactive);
    EXPECT_LT(CatalogRequestPriority::interactive, CatalogRequestPriority::scanCandidate);
    EXPECT_FALSE(isInteractive(CatalogRequestPriority::background));
    EXPECT_TRUE(isInteractive(CatalogRequestPriority::scanCandidate));
    EXPECT_EQ(taskPriority(CatalogRequestPriority::interactive), CatalogTaskPriority::userInitiated);
    EXPECT_EQ(taskPriority(CatalogRequestPriority::background), CatalogTaskPriority::utility);
}

} // namespace
} // namespace tessavane
