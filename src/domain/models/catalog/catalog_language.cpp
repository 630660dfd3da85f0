/*
 * Translates between catalog languages and their codes, in plain text and in JSON. The table
 * languageCodes feeds the list of all languages, the writing of codes and the exact lookup.
 * catalogLanguageFromCode is the lenient way in: it tidies the text, knows some Chinese aliases
 * and falls back to English. The JSON reader uses the exact lookup and throws when that finds
 * nothing.
 */
#include "domain/models/catalog/catalog_language.h"

#include "foundation/json/json_coding.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string>

namespace tessavane {

namespace {

struct LanguageCode {
    CatalogLanguage language;
    std::string_view code;
};

// Codes must be lower-case here, because catalogLanguageFromCode lower-cases its input before the
// lookup and could not match a row with capitals.
constexpr std::array<LanguageCode, 12> languageCodes{{
    {CatalogLanguage::english, "en"},
    {CatalogLanguage::french, "fr"},
    {CatalogLanguage::german, "de"},
    {CatalogLanguage::spanish, "es"},
    {CatalogLanguage::italian, "it"},
    {CatalogLanguage::portuguese, "pt"},
    {CatalogLanguage::japanese, "ja"},
    {CatalogLanguage::korean, "ko"},
    {CatalogLanguage::chineseTraditional, "zh-tw"},
    {CatalogLanguage::chineseSimplified, "zh-cn"},
    {CatalogLanguage::indonesian, "id"},
    {CatalogLanguage::thai, "th"},
}};

bool isTrimmable(unsigned char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\v' ||
           character == '\f';
}

// Codes are ASCII, so ASCII trimming and lower-casing are enough to recognise them.
std::string trimmedLowercase(std::string_view text)
{
    // The view is narrowed at both ends before anything is copied; text made of whitespace alone
    // ends up empty.
    while (!text.empty() && isTrimmable(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isTrimmable(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char character) {
        return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                    : static_cast<char>(character);
    });
    return result;
}

} // namespace

const std::array<CatalogLanguage, 12>& allCatalogLanguages()
{
    // Built from the table on first use, so the order is that of the table. A new language means
    // raising the size 12 here as well as in the table.
    static const std::array<CatalogLanguage, 12> all = [] {
        std::array<CatalogLanguage, 12> languages{};
        std::transform(languageCodes.begin(), languageCodes.end(), languages.begin(),
                       [](const LanguageCode& entry) { return entry.language; });
        return languages;
    }();
    return all;
}

// Holds ten of the twelve languages: Korean and simplified Chinese are not in it. A language added
// to the table does not appear here by itself.
const std::vector<CatalogLanguage>& tcgdexPublishedLanguages()
{
    static const std::vector<CatalogLanguage> published{
        CatalogLanguage::english,    CatalogLanguage::french,
        CatalogLanguage::german,     CatalogLanguage::spanish,
        CatalogLanguage::italian,    CatalogLanguage::portuguese,
        CatalogLanguage::japanese,   CatalogLanguage::chineseTraditional,
        CatalogLanguage::indonesian, CatalogLanguage::thai,
    };
    return published;
}

std::string_view toString(CatalogLanguage language)
{
    for (const auto& entry : languageCodes) {
        if (entry.language == language) {
            return entry.code;
        }
    }
    // A language without a row would be written as English, with no sign of the gap.
    return "en";
}

std::optional<CatalogLanguage> catalogLanguageFromString(std::string_view code)
{
    for (const auto& entry : languageCodes) {
        if (entry.code == code) {
            return entry.language;
        }
    }
    return std::nullopt;
}

CatalogLanguage catalogLanguageFromCode(std::string_view code)
{
    const auto normalized = trimmedLowercase(code);
    // " ZH_TW " becomes "zh_tw", which is not in the table, and is then recognised by the aliases
    // below as traditional Chinese.
    if (const auto language = catalogLanguageFromString(normalized)) {
        return *language;
    }
    if (normalized == "zh" || normalized == "zh-hans" || normalized == "zh_cn" || normalized == "zh-hans-cn") {
        return CatalogLanguage::chineseSimplified;
    }
    if (normalized == "zh-hant" || normalized == "zh_tw" || normalized == "zh-hant-tw") {
        return CatalogLanguage::chineseTraditional;
    }
    // Empty, unknown and regional codes end here: "pt-br" gives English, not Portuguese.
    return CatalogLanguage::english;
}

void to_json(nlohmann::json& json, CatalogLanguage language)
{
    json = std::string(toString(language));
}

void from_json(const nlohmann::json& json, CatalogLanguage& language)
{
    if (!json.is_string()) {
        throw JSONCoding::DecodingError("Catalog language is not a text");
    }
    const auto code = json.get<std::string>();
    // Nothing is trimmed or lower-cased, so "EN" is rejected here although catalogLanguageFromCode
    // accepts it.
    const auto decoded = catalogLanguageFromString(code);
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown catalog language: " + code);
    }
    language = *decoded;
}

} // namespace tessavane
