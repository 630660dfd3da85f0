/*
 * One reader is built from a catalog's pairs of code and English name, and each cell must lead to
 * one of those codes or to nothing. Codes, region tags, English names, own names and names used in
 * other languages all end in the same lookup result, the catalog's code. A word for a language
 * outside the catalog gives no code.
 */
#include "models/portability/import_language_reader.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(ImportLanguageReader, FindsTheCatalogsLanguageByCodeEnglishNameOrItsOwnName)
{
    // Dutch is not in this list, so "Nederlands", "Dutch" and "nl" must find nothing, although the
    // Dutch word "Engels" still finds English.
    const ImportLanguageReader reader({{"en", "English"},
                                       {"ja", "Japanese"},
                                       {"fr", "French"},
                                       {"de", "German"},
                                       {"it", "Italian"},
                                       {"es", "Spanish"},
                                       {"pt", "Portuguese"},
                                       {"ko", "Korean"},
                                       {"zh", "Chinese"}});
    // The result is the catalog's spelling of the code, not the cell's: "pt-BR" and "en_US" lose
    // their region, and "deu" and "JP" become "de" and "ja". Case, outer spaces and a missing
    // cedilla do not matter, but a lone "e" is not completed to "en" or "es".
    const struct {
        const char* cell;
        std::optional<std::string> code;
    } cases[] = {
        {"de", "de"},
        {"DE", "de"},
        {" En ", "en"},
        {"pt-BR", "pt"},
        {"en_US", "en"},
        {"zh-Hant", "zh"},
        {"German", "de"},
        {"JAPANESE", "ja"},
        {"Deutsch", "de"},
        {"Fran\u00E7ais", "fr"},
        {"francais", "fr"},
        {"Espa\u00F1ol", "es"},
        {"Italiano", "it"},
        {"Portugu\u00EAs", "pt"},
        {"\u65E5\u672C\u8A9E", "ja"},
        {"\uD55C\uAD6D\uC5B4", "ko"},
        {"\u7E41\u9AD4\u4E2D\u6587", "zh"},
        {"Chinese (Traditional)", "zh"},
        {"Portugu\u00EAs (Brasil)", "pt"},
        {"deu", "de"},
        {"JP", "ja"},
        // As the spreadsheets of other locales name the catalog's languages.
        {"Englisch", "en"},
        {"Anglais", "en"},
        {"Ingl\u00E9s", "en"},
        {"inglese", "en"},
        {"Ingl\u00EAs", "en"},
        {"Engels", "en"},
        {"\u82F1\u8A9E", "en"},
        {"Japonais", "ja"},
        {"Franz\u00F6sisch", "fr"},
        {"Tedesco", "de"},
        {"Spanisch", "es"},
        {"Koreanisch", "ko"},
        {"Chinois", "zh"},
        {"Nederlands", std::nullopt},
        {"Dutch", std::nullopt},
        {"nl", std::nullopt},
        {"", std::nullopt},
        {"e", std::nullopt},
    };
    for (const auto& [cell, code] : cases) {
        EXPECT_EQ(reader.code(cell), code) << cell;
    }
    // "Deutsch" gave "de" above; with English as the only language in the list, the same word must
    // give nothing.
    EXPECT_FALSE(ImportLanguageReader(std::vector<ImportLanguageReader::Language>{{"en", "English"}}).code("Deutsch"))
        << "only the catalog's languages count";
}

} // namespace
} // namespace tessavane
