/*
 * Asks ICU for the language's display name in one locale after another and collects the distinct
 * answers.
 */
#include "foundation/text/language_names.h"

#include "foundation/text/icu_conversion.h"

#include <algorithm>
#include <array>

namespace tessavane::Text {

std::vector<std::string> languageNamesInLocales(std::string_view languageCode)
{
    // The order here is the order of the result; a name shared by several locales keeps its first
    // place.
    static constexpr std::array<const char*, 20> locales{"en", "de", "fr", "es", "it",      "pt",   "nl",
                                                         "pl", "sv", "da", "nb", "fi",      "cs",   "tr",
                                                         "ru", "ja", "ko", "zh", "zh_Hant", "pt_PT"};
    // The string copy supplies the terminating null that this constructor needs and a string_view
    // does not guarantee.
    const icu::Locale language(std::string(languageCode).c_str());
    std::vector<std::string> names;
    // A code ICU cannot place comes back as itself: that is no name.
    const std::string code(languageCode);
    for (const char* locale : locales) {
        icu::UnicodeString name;
        language.getDisplayLanguage(icu::Locale(locale), name);
        auto text = icu_text::toUtf8(name);
        // The comparison is exact, so spellings that differ only in case are both kept.
        if (text.empty() || text == code || std::find(names.begin(), names.end(), text) != names.end()) {
            continue;
        }
        names.push_back(std::move(text));
    }
    return names;
}

} // namespace tessavane::Text
