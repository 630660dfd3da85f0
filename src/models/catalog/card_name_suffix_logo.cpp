#include "models/catalog/card_name_suffix_logo.h"

#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_scalars.h"

#include <algorithm>
#include <array>

namespace tessavane::CardNameSuffixLogo {

namespace {

// The last words of the catalog's names that are logos rather than words of the name.
constexpr std::array<std::string_view, 20> suffixLogoWords{
    "V",     "VMAX", "VSTAR", "V-UNION", "GX", "EX", "ex", "BREAK", "LEGEND", "LV.X",
    "Prime", "◇",    "δ",     "☆",       "★",  "G",  "GL", "C",     "FB",     "E4",
};

// A logo misread is short: the longest logo, "V-UNION", reads as a few marks at most.
constexpr std::size_t suffixLogoLongestMisread = 5;
constexpr std::size_t suffixLogoShortestStem = 3;

std::u32string_view suffixLogoLastWord(std::u32string_view name)
{
    const auto end = name.find_last_not_of(U' ');
    if (end == std::u32string_view::npos) {
        return {};
    }
    const auto start = name.find_last_of(U' ', end);
    return start == std::u32string_view::npos ? std::u32string_view{} : name.substr(start + 1, end - start);
}

bool suffixLogoIsSpelledLogo(std::string_view word)
{
    const auto upper = Text::uppercased(word);
    return std::ranges::any_of(suffixLogoWords, [&](std::string_view logo) { return Text::uppercased(logo) == upper; });
}

// A word of a name as printed: a capital and then small letters ("Kid", "Mask"), a word of small letters, or a single
// capital ("Unown A").
bool suffixLogoIsNameWord(std::u32string_view word)
{
    if (!std::ranges::all_of(word, UnicodeScalars::isLetter)) {
        return false;
    }
    const bool restLowercase = std::ranges::all_of(word.substr(1), UnicodeScalars::isLowercase);
    return restLowercase && (word.size() >= 3 || UnicodeScalars::isLowercase(word.front()) || word.size() == 1);
}

} // namespace

bool endsWithLogo(std::string_view catalogName)
{
    return std::ranges::any_of(suffixLogoWords, [&](std::string_view logo) {
        return catalogName.size() > logo.size() + 1 && catalogName.ends_with(logo) &&
               catalogName[catalogName.size() - logo.size() - 1] == ' ';
    });
}

std::optional<std::string> stemOfLogoMisread(std::string_view readName)
{
    const auto scalars = UnicodeScalars::decode(Text::trimmed(readName));
    if (!scalars) {
        return std::nullopt;
    }
    const auto word = suffixLogoLastWord(*scalars);
    if (word.empty() || word.size() > suffixLogoLongestMisread ||
        suffixLogoIsSpelledLogo(UnicodeScalars::encode(word)) || suffixLogoIsNameWord(word)) {
        return std::nullopt;
    }
    const auto stem = std::u32string_view(*scalars).substr(0, scalars->size() - word.size());
    if (std::ranges::count_if(stem, UnicodeScalars::isLetter) < static_cast<std::ptrdiff_t>(suffixLogoShortestStem)) {
        return std::nullopt;
    }
    return Text::trimmed(UnicodeScalars::encode(stem));
}

} // namespace tessavane::CardNameSuffixLogo
