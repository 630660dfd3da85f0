#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessavane {

// The catalog language a file's language cell names, as collection tools and spreadsheets write it: the catalog's
// code in any case, also with a region ("pt-BR", "en_US") or as its three-letter form ("deu"), its English name, or
// its name in its own tongue ("Deutsch", "Français", "日本語") or as spreadsheets of other locales write it
// ("Englisch", "Anglais", "Inglés"), case and accents aside, a qualifier in brackets ("Chinese (Traditional)") dropped.
class ImportLanguageReader {
public:
    struct Language {
        std::string code;
        // The catalog's English name.
        std::string name;
    };
    explicit ImportLanguageReader(const std::vector<Language>& catalogLanguages);

    // The code of the catalog language; none for a language the catalog does not hold, or any other text.
    std::optional<std::string> code(std::string_view cell) const;

private:
    std::optional<std::string> lookUp(const std::string& folded) const;

    std::unordered_map<std::string, std::string> m_codes;
};

} // namespace tessavane
