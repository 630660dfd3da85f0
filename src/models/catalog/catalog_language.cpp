/*
 * Converts catalog languages to and from their codes, with one table behind the text form, the
 * strict lookup and the JSON coding. Lenient reading tidies its input, tries that strict lookup,
 * then a few Chinese aliases, and settles on english. JSON decoding goes straight to the table, so
 * it gets neither the tidying nor the aliases.
 */
#include "models/catalog/catalog_language.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string>

namespace tessavane {

namespace {

// A new language needs a row here. Keep the codes lower case: catalogLanguageFromCode lower-cases
// its input before the lookup, so a code with a capital would never match there.
constexpr auto languageCodes =
    enumNames<CatalogLanguage>({.what = "catalog language", .notText = "Catalog language is not a text"},
                               {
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
                               });

bool isTrimmable(unsigned char character)
{
    // Spelled out because std::isspace depends on the current locale.
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\v' ||
           character == '\f';
}

// Codes are ASCII, so ASCII trimming and lower-casing are enough to recognise them.
std::string trimmedLowercase(std::string_view text)
{
    // A text of blanks alone is emptied here, and the second loop then stops at once.
    while (!text.empty() && isTrimmable(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isTrimmable(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char character) {
        // Shifts A to Z only ('T' is 84, 84 - 65 + 97 = 116, 't'); other bytes, such as parts of a
        // UTF-8 character, pass unchanged.
        return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                    : static_cast<char>(character);
    });
    return result;
}

} // namespace

const std::vector<CatalogLanguage>& tcgdexPublishedLanguages()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A language added to the enum does not appear here by itself.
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
    return languageCodes.toString(language, "en");
}

std::optional<CatalogLanguage> catalogLanguageFromString(std::string_view code)
{
    return languageCodes.fromString(code);
}

CatalogLanguage catalogLanguageFromCode(std::string_view code)
{
    const auto normalized = trimmedLowercase(code);
    // " ZH-TW\n" arrives here as "zh-tw" and is found in the table, so the aliases below need only
    // spellings the table lacks.
    if (const auto language = catalogLanguageFromString(normalized)) {
        return *language;
    }
    // Compared after lower-casing, so "zh-Hans-CN" matches too. A bare "zh" counts as simplified.
    if (normalized == "zh" || normalized == "zh-hans" || normalized == "zh_cn" || normalized == "zh-hans-cn") {
        return CatalogLanguage::chineseSimplified;
    }
    if (normalized == "zh-hant" || normalized == "zh_tw" || normalized == "zh-hant-tw") {
        return CatalogLanguage::chineseTraditional;
    }
    // Region suffixes are not stripped: "pt-br" ends up here, as does an empty text.
    return CatalogLanguage::english;
}

void to_json(nlohmann::json& json, CatalogLanguage language)
{
    json = languageCodes.encode(language);
}

void from_json(const nlohmann::json& json, CatalogLanguage& language)
{
    // When decode throws, the assignment never happens and the caller's value stays as it was.
    language = languageCodes.decode(json);
}

} // namespace tessavane
