/*
 * Fills one table of folded spellings at construction and answers each cell from it, first with
 * the whole text, then with a shortened form. The entries go in by rank: the catalog's codes and
 * names, the list above the constructor, then the names of other locales. An emplace keeps the
 * entry already there, so this order decides which language a contested spelling means. Table keys
 * and cells pass through the same fold, and have to, or they would not meet.
 */
#include "models/portability/import_language_reader.h"

#include "foundation/text/language_names.h"
#include "foundation/text/text_folding.h"

#include <array>
#include <unordered_set>
#include <utility>

namespace tessavane {
namespace {

// Each language's name in its own tongue and the other forms files write it in, by its code.
constexpr std::array<std::pair<std::string_view, std::string_view>, 28> otherNames{{
    {"eng", "en"},
    {"english", "en"},
    {"\u65E5\u672C\u8A9E", "ja"},
    {"jpn", "ja"},
    {"jp", "ja"},
    {"fran\u00E7ais", "fr"},
    {"fra", "fr"},
    {"fre", "fr"},
    {"deutsch", "de"},
    {"deu", "de"},
    {"ger", "de"},
    {"italiano", "it"},
    {"ita", "it"},
    {"espa\u00F1ol", "es"},
    {"spa", "es"},
    {"portugu\u00EAs", "pt"},
    {"por", "pt"},
    {"\uD55C\uAD6D\uC5B4", "ko"},
    {"kor", "ko"},
    {"kr", "ko"},
    {"\u4E2D\u6587", "zh"},
    {"\u7B80\u4F53\u4E2D\u6587", "zh"},
    {"\u7E41\u9AD4\u4E2D\u6587", "zh"},
    {"\u7E41\u4F53\u4E2D\u6587", "zh"},
    {"zho", "zh"},
    {"chi", "zh"},
    {"traditional chinese", "zh"},
    {"simplified chinese", "zh"},
}};

} // namespace

ImportLanguageReader::ImportLanguageReader(const std::vector<Language>& catalogLanguages)
{
    for (const auto& language : catalogLanguages) {
        m_codes.emplace(Text::fold(language.code), language.code);
        m_codes.emplace(Text::fold(language.name), language.code);
    }
    // Only languages the catalog holds get these names, so a lookup cannot return a code from
    // outside it.
    for (const auto& [name, code] : otherNames) {
        for (const auto& language : catalogLanguages) {
            if (language.code == code) {
                m_codes.emplace(Text::fold(name), language.code);
            }
        }
    }
    // The names spreadsheets of other locales write ("Englisch", "anglais", "inglés"); a name two languages share
    // in some locale names neither.
    std::unordered_map<std::string, std::string> localeNames;
    std::unordered_set<std::string> shared;
    for (const auto& language : catalogLanguages) {
        for (const auto& name : Text::languageNamesInLocales(language.code)) {
            // On a repeated name, emplace hands back the entry of the language that came first.
            // The same language giving one name in several locales is no conflict.
            const auto [found, added] = localeNames.emplace(Text::fold(name), language.code);
            if (!added && found->second != language.code) {
                shared.insert(found->first);
            }
        }
    }
    // A shared name is dropped from this pass only; where an earlier pass entered it, it keeps
    // that meaning.
    for (auto& [name, code] : localeNames) {
        if (!shared.contains(name)) {
            m_codes.emplace(name, std::move(code));
        }
    }
}

std::optional<std::string> ImportLanguageReader::lookUp(const std::string& folded) const
{
    const auto found = m_codes.find(folded);
    return found == m_codes.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> ImportLanguageReader::code(std::string_view cell) const
{
    const auto folded = Text::fold(Text::trimmedView(cell));
    if (folded.empty()) {
        return std::nullopt;
    }
    if (auto found = lookUp(folded)) {
        return found;
    }
    // A code with its region or script: "pt-BR", "en_US", "zh-Hant".
    if (const auto split = folded.find_first_of("-_"); split != std::string::npos && split <= 3) {
        // "pt-br" splits at 2 and looks up "pt". An unknown front part does not end the search, as
        // the bracketed form is still to be tried.
        if (auto found = lookUp(folded.substr(0, split))) {
            return found;
        }
    }
    // A name with a qualifier: "Chinese (Traditional)", "Português (Brasil)".
    if (const auto open = folded.find(" ("); open != std::string::npos && folded.back() == ')') {
        return lookUp(Text::trimmed(folded.substr(0, open)));
    }
    return std::nullopt;
}

} // namespace tessavane
